#pragma once

#include <QObject>
#include <QPointer>

class DataSet;

// Links a data set to the controls that show it.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* owner = nullptr);
    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet);

signals:
    void dataSetChanged();

private:
    QPointer<DataSet> dataSet_;
};

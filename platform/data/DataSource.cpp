/*
 * Holds a weak pointer to one data set and signals when it is replaced by another or destroyed.
 */
#include "platform/data/DataSource.h"

#include "platform/data/DataSet.h"

DataSource::DataSource(QObject* owner) : QObject(owner) {}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    dataSet_ = dataSet;
    if (dataSet_)
        connect(dataSet_, &QObject::destroyed, this, &DataSource::dataSetChanged);
    emit dataSetChanged();
}

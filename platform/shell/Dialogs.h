#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every message box the program shows goes through here, so that tests can
// answer boxes without showing them.
namespace dialogs {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo };
enum class Answer { Ok, Cancel, Yes, No };

struct Box {
    QWidget* owner = nullptr;
    QString title;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultAnswer = Answer::Ok;
};

// Shows a modal box and returns the user's answer.
Answer show(const Box& box);

// Replaces how boxes are shown (tests record them); an empty presenter brings
// back the real boxes. Returns the presenter it replaced.
using Presenter = std::function<Answer(const Box&)>;
Presenter setPresenter(Presenter presenter);

// The real box, whatever presenter is set.
Answer showModal(const Box& box);

}  // namespace dialogs

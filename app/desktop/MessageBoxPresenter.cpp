/*
 * Turns the host's numeric box codes into a QMessageBox. IconOf and ChoicesOf read the icon bits
 * and the button set, and show() builds the box with labels from the catalogue. It hands the box
 * to the runner, then maps the clicked button back to the suite's answer code. The runner is the
 * only step that waits for the user, so a test can put a script in its place.
 */
#include "app/desktop/MessageBoxPresenter.h"

#include <modora/host/Pub.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

namespace modora::app {
namespace {

namespace msgbox = host::msgbox;

// Only the icon bits are compared; any other value in them, including none at all, gives no icon.
QMessageBox::Icon IconOf(int buttons) {
  switch (buttons & 0x70) {
    case msgbox::kCritical:
      return QMessageBox::Critical;
    case msgbox::kQuestion:
      return QMessageBox::Question;
    case msgbox::kExclamation:
      return QMessageBox::Warning;
    case msgbox::kInformation:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

struct Choice {
  QMessageBox::StandardButton button;
  const char* textName;  // "Modora.Host." + name
  int answer;
};

// Choices come in display order: the first is the default button, and the last is both the escape
// button and the fallback answer. An unknown set, such as buttons & 7 == 3, shows a single OK.
std::vector<Choice> ChoicesOf(int buttons) {
  switch (buttons & 7) {
    case msgbox::kYesNo:
      return {{QMessageBox::Yes, "Button_Yes", msgbox::kAnswerYes},
              {QMessageBox::No, "Button_No", msgbox::kAnswerNo}};
    case msgbox::kRetryCancel:
      return {{QMessageBox::Retry, "Button_Retry", msgbox::kAnswerRetry},
              {QMessageBox::Cancel, "Button_Cancel", msgbox::kAnswerCancel}};
    default:
      return {{QMessageBox::Ok, "Button_OK", msgbox::kAnswerOk}};
  }
}

}  // namespace

MessageBoxPresenter::MessageBoxPresenter(entry::MessageCatalogue catalogue, Runner runner)
    : catalogue_(std::move(catalogue)), runner_(std::move(runner)) {
  // An empty runner becomes a modal exec(), so show() can always call it.
  if (!runner_) runner_ = [](QMessageBox& box) { box.exec(); };
}

int MessageBoxPresenter::show(const QString& text, int buttons, const QString& title) {
  QWidget* parent = QApplication::activeModalWidget();
  if (parent == nullptr) parent = QApplication::activeWindow();
  // A Yes/No box asks a question, whatever icon and title its caller gave:
  // it shows the question icon and is titled as a question.
  const bool question = (buttons & 7) == msgbox::kYesNo;
  QMessageBox box(
      question ? QMessageBox::Question : IconOf(buttons),
      question ? catalogue_.text(entry::kHostKeyPrefix + QStringLiteral("Title_Question")) : title,
      text, QMessageBox::NoButton, parent);
  const std::vector<Choice> choices = ChoicesOf(buttons);
  for (const Choice& c : choices) {
    QPushButton* b = box.addButton(c.button);
    b->setText(catalogue_.text(entry::kHostKeyPrefix + QString::fromLatin1(c.textName)));
  }
  box.setDefaultButton(choices.front().button);
  box.setEscapeButton(box.button(choices.back().button));

  runner_(box);

  const QAbstractButton* clicked = box.clickedButton();
  // No click, or a click on a button not in the list, falls through to the last choice's answer.
  for (const Choice& c : choices)
    if (clicked != nullptr && clicked == box.button(c.button)) return c.answer;
  return choices.back().answer;
}

}  // namespace modora::app

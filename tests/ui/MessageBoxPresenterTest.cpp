// Message boxes on the desktop: the suite's button and icon codes, the answer
// of each button and of a box closed without one, the title and text, and
// the buttons labelled in the host's language.
#include <gtest/gtest.h>

#include <modora/host/Pub.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

#include "UiTest.h"
#include "app/desktop/MessageBoxPresenter.h"
#include "support/QtPrinters.h"

namespace modora::app {
namespace {

namespace msgbox = host::msgbox;
using entry::MessageCatalogue;

// Captures the box as the presenter hands it over, before the test's action ends it; buttons are
// recorded in the box's own order.
struct Seen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  QString text;
  QStringList buttons;
  QString defaultButton;
};

// A presenter whose box notes what it showed and is ended by `act`.
int Show(MessageCatalogue::Language language, int buttons,
         const std::function<void(QMessageBox&)>& act, Seen* seen = nullptr) {
  // The presenter calls this lambda in place of a blocking run, so the test records the box, shows
  // it and lets `act` answer it all within presenter.show().
  MessageBoxPresenter presenter(MessageCatalogue::load(language), [&](QMessageBox& box) {
    if (seen != nullptr) {
      seen->icon = box.icon();
      seen->title = box.windowTitle();
      seen->text = box.text();
      for (QAbstractButton* b : box.buttons()) seen->buttons << b->text();
      // Stays empty when the box has no default button, since the capture checks for null before
      // reading its text.
      seen->defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
    }
    // The box is made visible before `act`, so key presses and close() reach a shown window as a
    // user's would.
    box.show();
    act(box);
  });
  // Every case uses this text and this caller title; the title test expects Yes/No boxes to get
  // the catalogue's confirm title instead, while the others keep this one.
  return presenter.show("确实要启用当前系统吗？", buttons, "提示信息");
}

// The box must hold the button asked for, since button() gives null for a standard button the box
// lacks.
std::function<void(QMessageBox&)> Click(QMessageBox::StandardButton which) {
  return [which](QMessageBox& box) { box.button(which)->click(); };
}

// Each case pairs the suite's flags with a Qt button the box is expected to contain, and with the
// suite's answer code that show() should return once that button is pressed.
TEST(MessageBoxPresenter, AnswersTheSuitesCodeOfTheButtonPressed) {
  const auto english = MessageCatalogue::Language::English;
  const struct {
    int buttons;
    QMessageBox::StandardButton press;
    int answer;
  } cases[] = {
      {msgbox::kInformation, QMessageBox::Ok, msgbox::kAnswerOk},
      {msgbox::kQuestion | msgbox::kYesNo, QMessageBox::Yes, msgbox::kAnswerYes},
      {msgbox::kQuestion | msgbox::kYesNo, QMessageBox::No, msgbox::kAnswerNo},
      {msgbox::kExclamation | msgbox::kRetryCancel, QMessageBox::Retry, msgbox::kAnswerRetry},
      {msgbox::kExclamation | msgbox::kRetryCancel, QMessageBox::Cancel, msgbox::kAnswerCancel},
      {msgbox::kCritical, QMessageBox::Ok, msgbox::kAnswerOk},
  };
  // Streaming c.buttons names the failing case's flags in the failure message.
  for (const auto& c : cases)
    EXPECT_EQ(Show(english, c.buttons, Click(c.press)), c.answer) << c.buttons;
}

// With code 36, which the next test shows as Yes and No, pressing Escape, calling close() or doing
// nothing each yields No, the box's last choice; Retry/Cancel yields Cancel, and the one-button
// box yields Ok.
TEST(MessageBoxPresenter, A_BoxClosedWithoutAButtonAnswersItsLastChoice) {
  const auto escape = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };
  const auto english = MessageCatalogue::Language::English;
  EXPECT_EQ(Show(english, 36, escape), msgbox::kAnswerNo);
  EXPECT_EQ(Show(english, msgbox::kRetryCancel, escape), msgbox::kAnswerCancel);
  EXPECT_EQ(Show(english, 64, escape), msgbox::kAnswerOk);
  EXPECT_EQ(Show(english, 36, [](QMessageBox& box) { box.close(); }), msgbox::kAnswerNo);
  // Even when `act` leaves the box open, show() still returns, and the answer is the last choice.
  EXPECT_EQ(Show(english, 36, [](QMessageBox&) {}), msgbox::kAnswerNo);  // never answered
}

TEST(MessageBoxPresenter, ShowsTitleTextIconAndButtonsInTheHostsLanguage) {
  const struct {
    MessageCatalogue::Language language;
    int buttons;
    QMessageBox::Icon icon;
    QStringList labels;
    QString title;
  } cases[] = {
      {MessageCatalogue::Language::Chinese,
       36,
       QMessageBox::Question,
       {"是(&Y)", "否(&N)"},
       "请确认"},
      {MessageCatalogue::Language::English,
       36,
       QMessageBox::Question,
       {"&Yes", "&No"},
       "Please confirm"},
      // A Yes/No box its caller gave another icon is still a question.
      {MessageCatalogue::Language::English,
       64 | 4,
       QMessageBox::Question,
       {"&Yes", "&No"},
       "Please confirm"},
      {MessageCatalogue::Language::Chinese, 64, QMessageBox::Information, {"确定"}, "提示信息"},
      {MessageCatalogue::Language::English, 16, QMessageBox::Critical, {"OK"}, "提示信息"},
      {MessageCatalogue::Language::English,
       48 | 5,
       QMessageBox::Warning,
       {"&Retry", "Cancel"},
       "提示信息"},
      {MessageCatalogue::Language::English, 0, QMessageBox::NoIcon, {"OK"}, "提示信息"},
  };
  for (const auto& c : cases) {
    Seen seen;
    // The first button is clicked only to end the box; its answer is not checked here.
    Show(
        c.language, c.buttons, [](QMessageBox& box) { box.buttons().first()->click(); }, &seen);
    SCOPED_TRACE(c.buttons);
    EXPECT_EQ(seen.icon, c.icon);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.text, "确实要启用当前系统吗？");
    // Only the set of labels is compared, so both copies are sorted and the box's button order
    // does not matter.
    QStringList sorted = seen.buttons, expected = c.labels;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    // c.labels stays unsorted. In the Chinese case, sorting puts "否(&N)" first by code point, yet
    // the expected default is "是(&Y)".
    EXPECT_EQ(seen.defaultButton, c.labels.first());  // the first choice, as the suite's boxes
  }
}

}  // namespace
}  // namespace modora::app

// The host's own texts exist in both languages with the parameters the
// services fill in, so no user ever sees a bare key or a stray {n}.
#include <gtest/gtest.h>

#include <modora/entry/MessageCatalogue.h>

#include <QRegularExpression>
#include <set>

#include "support/QtPrinters.h"

namespace modora {
namespace {

using entry::MessageCatalogue;

std::set<int> Placeholders(const QString& text) {
  static const QRegularExpression kPlaceholder(QStringLiteral("\\{(\\d+)\\}"));
  std::set<int> found;
  for (const auto& m : kPlaceholder.globalMatch(text)) found.insert(m.captured(1).toInt());
  return found;
}

TEST(HostTexts, EveryTextTheServicesShowExistsInBothLanguagesWithItsParameters) {
  const struct {
    const char* name;
    int params;
  } kKeys[] = {
      {"Lock_Held", 3},
      {"Lock_Failed", 1},
      {"Lock_Not_Released", 2},
      {"Sql_Error", 2},
      {"Not_Connected", 0},
      {"Wrong_Table", 2},
      {"Bad_Database", 1},
      {"Statement_Controls_Transaction", 1},
      {"Record_Not_Xml", 3},
      {"Record_Dtd", 0},
      {"Record_Markup", 2},
      {"Record_Attribute", 1},
      {"Record_Element", 2},
      {"Record_Column", 1},
      {"Record_Duplicate_Column", 1},
      {"Record_Missing_Key", 1},
      {"Record_Bad_Value", 2},
      {"Record_Empty", 0},
      {"DryRun_Record", 0},
      {"DryRun_Statements", 1},
      {"DryRun_ArStart", 1},
      {"Audit_Failed", 1},
      // The desktop's menu, box buttons and help window.
      {"Menu_Reset", 0},
      {"Menu_Clear", 0},
      {"Button_Yes", 0},
      {"Button_No", 0},
      {"Button_OK", 0},
      {"Button_Retry", 0},
      {"Button_Cancel", 0},
      {"Guide_Title", 0},
      {"Help_Missing", 0},
      // Who may change the starts, and values the store cannot hold.
      {"User_Id_Too_Long", 3},
      {"Not_Server_Administrator", 2},
      {"Not_Store_Owner", 2},
      // modora sql.
      {"Sql_Rows", 1},
      {"Sql_Rows_Affected", 1},
      {"Sql_Statement_Error", 2},
      {"Sql_Batch_Failed", 2},
      {"Sql_Open_Failed", 1},
      // Every command that works with one account set.
      {"Unknown_Account", 1},
      // The window: a tick that met another administrator's change; questions.
      {"Tick_Changed_Meanwhile", 3},
      {"Tick_Now_Started", 1},
      {"Tick_Now_Not_Started", 0},
      {"Title_Question", 0},
      {"Output_Failed", 1},
      {"Output_Lost", 0},
      {"Sql_Not_Admin", 0},
      {"Sql_Help", 0},
      // modora start, cancel and redate.
      {"Row_Started", 4},
      {"Row_Cancelled", 3},
      {"Row_Moved", 5},
      {"Row_Holds_Data", 2},
      {"Question_Subject", 4},
      {"Not_Confirmed_No_Terminal", 0},
      {"Not_Confirmed_Declined", 0},
  };
  for (const auto language :
       {MessageCatalogue::Language::Chinese, MessageCatalogue::Language::English}) {
    const MessageCatalogue catalogue = MessageCatalogue::load(language);
    QStringList expected;
    for (const auto& k : kKeys) {
      const QString key = entry::kHostKeyPrefix + QString::fromUtf8(k.name);
      expected << key;
      const QString text = catalogue.text(key);
      EXPECT_NE(text, key) << k.name;
      std::set<int> params;
      for (int i = 0; i < k.params; ++i) params.insert(i);
      EXPECT_EQ(Placeholders(text), params) << k.name << ": " << text.toStdString();
    }
    // No text in the catalogue that no service shows.
    QStringList present;
    for (const QString& key : catalogue.keys())
      if (key.startsWith(entry::kHostKeyPrefix)) present << key;
    expected.sort();
    EXPECT_EQ(present, expected);
  }
}

}  // namespace
}  // namespace modora

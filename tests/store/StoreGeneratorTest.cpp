/*
 * Tests the store generator end to end by generating stores into temporary directories. The checks
 * cover file names, and counts and chosen values queried in T-SQL through one KLSystem connection.
 * They also check that equal seeds give equal digests and another seed a different one, that
 * account set codes go on past 999, that an existing store is left untouched, and that nonsensical
 * options throw ado::Error and leave no file behind.
 */
#include <gtest/gtest.h>

#include <modora/ado/Connection.h>
#include <modora/ado/ConnectionText.h>
#include <modora/ado/Error.h>
#include <modora/store/StoreGenerator.h>

#include "store/StoreDigest.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>

using namespace modora;
using modora::test::Answer;

namespace {

// Small sizes keep the test fast. Three account sets, two of them with databases, over two years
// give the 2 × 2 account database files expected below, plus klsystem.db.
store::GeneratorOptions Small() {
  store::GeneratorOptions o;
  o.seed = 7;
  o.accountSets = 3;
  o.databaseAccountSets = 2;
  o.years = 2;
  o.subsystems = 50;
  o.startedSubsystems = 5;
  o.warehouses = 2;
  o.items = 30;
  o.documentLines = 500;
  return o;
}

TEST(StoreGenerator, MakesTheRequestedSizes) {
  test::TempDir dir;
  store::GenerateStore(dir.path(), Small());
  // QDir::Name sorts case-sensitively, so the upper-case "KLDATA_" files come before
  // "klsystem.db".
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"KLDATA_001_2005.db", "KLDATA_001_2006.db", "KLDATA_002_2005.db", "KLDATA_002_2006.db",
                         "klsystem.db"}));
  ado::Connection c;
  // One connection reaches every database through "database..table" names.
  c.open(ado::ConnectionText::embedded(dir.path(), QStringLiteral("KLSystem")));
  struct Fact {
    const char* what;
    const char* sql;
    const char* expected;
  };
  // Expected texts follow Answer's format: "50|1|50" is one row of count, min and max, and
  // "001,002,003" is three rows. Several facts are sums: 72 periods are 3 account sets × 2 years ×
  // 12 months; 13 GL_mend rows are periods 0 to 12; the 11 start-year rows are the 5 starts of 002
  // plus the 6 of 001; iorder above 44 leaves the 6 orders 45 to 50.
  const Fact facts[] = {
      {"account sets", "select cAcc_Id from klsystem..UA_Account order by cAcc_Id", "001,002,003"},
      {"catalogue", "select count(*),min(iorder),max(iorder) from klsystem..UA_SubSys where ntype=64", "50|1|50"},
      {"made-up codes after the suite's", "select cSub_Id from klsystem..UA_SubSys where iorder>44 order by iorder",
       "XA,XB,XC,XD,XE,XF"},
      {"periods", "select count(*) from klsystem..UA_period where bIsDelete='0'", "72"},
      {"a year of calendar months",
       "select top 1 dBegin,dEnd  from klsystem..UA_period where cAcc_Id='003' and iID=2 and iyear=2006",
       "2006-02-01|2006-02-28"},
      {"starts of an ordinary account set",
       "select cSub_Id from klsystem..UA_Account_sub where cAcc_Id='002' and iYear=9999 order by cSub_Id",
       "AP,AR,FA,GL,WA"},
      {"the inventory account set starts GL and IA but no supply chain",
       "select cSub_Id from klsystem..UA_Account_sub where cAcc_Id='001' and iYear=9999 order by cSub_Id",
       "CA,FA,GL,IA,PM,WA"},
      {"account sets without databases start nothing",
       "select count(*) from klsystem..UA_Account_sub where cAcc_Id='003'", "0"},
      {"start-year rows", "select count(*) from klsystem..UA_Account_sub where iYear=2005", "11"},
      {"month-end periods", "select count(*) from KLDATA_002_2006..GL_mend", "13"},
      {"start marks period 0", "select bflag,bflag_AR,bflag_FA from KLDATA_002_2005..GL_mend where iPeriod=0", "1|1|1"},
      {"data version", "select cValue from KLDATA_002_2006..AccInformation where cSysID='aa' and cID='99'", "8.61"},
      {"parameters of made-up codes",
       "select count(*) from KLDATA_001_2005..AccInformation where cSysID='XF' and cName in "
       "('dXFPeriodDate','dXFNatureDate','dXFFirstDate')",
       "3"},
      {"inventory opening booked, closed through March",
       "select iPeriod from KLDATA_001_2005..GL_mend where bflag_IA=1 order by iPeriod", "0,1,2,3"},
      {"inventory start date",
       "select cValue from KLDATA_001_2005..AccInformation where cSysID='IA' and cName='dIAStartDate'", "2005-01-01"},
      {"warehouses", "select count(*) from KLDATA_001_2005..Warehouse", "2"},
      {"items", "select count(*) from KLDATA_001_2005..Inventory", "30"},
      {"document lines", "select count(*) from KLDATA_001_2005..RdRecords", "500"},
      {"inventory only in the first account set's first year",
       "select count(*) from KLDATA_001_2006..RdRecords", "0"},
  };
  // SCOPED_TRACE tags any failing expectation with the fact's name. EXPECT_EQ does not stop the
  // loop, so one run reports every wrong fact.
  for (const Fact& f : facts) {
    SCOPED_TRACE(f.what);
    EXPECT_EQ(Answer(c, QString::fromUtf8(f.sql)), QString::fromUtf8(f.expected));
  }
}

// Two runs with seed 7 must match byte for byte, and seed 8 must change at least one row or value
// type.
TEST(StoreGenerator, SameSeedSameStoreOtherSeedOtherStore) {
  test::TempDir a, b, other;
  store::GenerateStore(a.path(), Small());
  store::GenerateStore(b.path(), Small());
  store::GeneratorOptions o = Small();
  o.seed = 8;
  store::GenerateStore(other.path(), o);
  const QByteArray digest = test::StoreDigest(a.path());
  EXPECT_EQ(digest, test::StoreDigest(b.path()));
  EXPECT_NE(digest, test::StoreDigest(other.path()));
}

// Beyond "999" the codes go on with a letter: cAcc_Id holds three characters.
TEST(StoreGenerator, NamesAccountSetsBeyond999) {
  // With databaseAccountSets at 0, no account database is made, so only klsystem.db may appear.
  // Codes 001 to 999 give 999 sets, and A00 and A01 bring the count to 1001. Ordering by text puts
  // "999" before "A00" because '9' sorts before 'A'.
  test::TempDir dir;
  store::GeneratorOptions o;
  o.accountSets = 1001;
  o.databaseAccountSets = 0;
  store::GenerateStore(dir.path(), o);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("klsystem.db")});
  ado::Connection c;
  c.open(ado::ConnectionText::embedded(dir.path(), QStringLiteral("KLSystem")));
  EXPECT_EQ(Answer(c, QStringLiteral("select count(distinct cAcc_Id) from klsystem..UA_Account")), "1001");
  EXPECT_EQ(Answer(c, QStringLiteral("select cAcc_Id from klsystem..UA_Account where cAcc_Id>'998' order by cAcc_Id")),
            "999,A00,A01");
}

TEST(StoreGenerator, NeverOverwritesAStore) {
  test::TempDir dir;
  store::GenerateStore(dir.path(), Small());
  // The digest taken before the refused second call shows that the call changed no row of the
  // existing store.
  const QByteArray before = test::StoreDigest(dir.path());
  store::GeneratorOptions o = Small();
  o.seed = 99;
  EXPECT_THROW(store::GenerateStore(dir.path(), o), ado::Error);
  EXPECT_EQ(test::StoreDigest(dir.path()), before);
}

// Each case changes Small() in one way and expects a refusal before any file is written.
TEST(StoreGenerator, RefusesOptionsThatMakeNoSenseAndLeavesNothing) {
  struct Case {
    const char* what;
    void (*change)(store::GeneratorOptions&);
  };
  const Case cases[] = {
      {"negative account sets", [](store::GeneratorOptions& o) { o.accountSets = -1; }},
      {"more account sets with databases than account sets",
       [](store::GeneratorOptions& o) { o.databaseAccountSets = 4; }},
      {"no year", [](store::GeneratorOptions& o) { o.years = 0; }},
      {"a catalogue larger than the codes", [](store::GeneratorOptions& o) { o.subsystems = 200; }},
      {"more starts than the catalogue allows",
       [](store::GeneratorOptions& o) {
         o.items = o.warehouses = o.documentLines = 0;
         // By the figures in the trailing comment, at most 50 − 2 − 1 = 47 subsystems can be
         // started, so 48 is one too many.
         o.startedSubsystems = 48;  // 50 codes: GF and CR are group-only, QM never runs beside GS
       }},
      {"more starts than the inventory account set can take",
       [](store::GeneratorOptions& o) { o.startedSubsystems = 43; }},
      {"items without warehouses", [](store::GeneratorOptions& o) { o.warehouses = 0; }},
      {"document lines without items",
       [](store::GeneratorOptions& o) {
         o.items = 0;
         o.warehouses = 0;
       }},
      {"documents dated in month 13", [](store::GeneratorOptions& o) { o.documentMonths = 13; }},
      {"thirteen closed months", [](store::GeneratorOptions& o) { o.inventoryClosedMonths = 13; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh directory per case, so the emptiness check sees only what this case left.
    test::TempDir dir;
    store::GeneratorOptions o = Small();
    k.change(o);
    EXPECT_THROW(store::GenerateStore(dir.path(), o), ado::Error);
    // Not even a partly written file may remain after a refused call.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  }
}

}  // namespace

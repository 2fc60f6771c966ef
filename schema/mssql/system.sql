-- The system database klsystem on SQL Server: the tables the console and the
-- standalone host use, with the same columns as the embedded store's
-- schema/sqlite/system.sql. Run it in an empty database named klsystem:
--   sqlcmd -S SERVER -d klsystem -f 65001 -i schema/mssql/system.sql
-- Text compares as the database's collation does; a case-insensitive
-- collation (the server's usual default, e.g. Chinese_PRC_CI_AS) is assumed,
-- as in the embedded store.

CREATE TABLE UA_Account (
  cAcc_Id       nvarchar(3)  NOT NULL PRIMARY KEY,
  cAcc_Name     nvarchar(60) NULL,
  iYear         int          NULL,
  iMonth        int          NULL,
  cEntType      nvarchar(20) NULL,
  cIsCompanyVer nvarchar(1)  NULL
)
GO

-- One row per account set, subsystem and year; the row of year 9999 is the
-- start row.
CREATE TABLE UA_Account_sub (
  cAcc_Id     nvarchar(3)  NOT NULL,
  iYear       int          NOT NULL,
  cSub_Id     nvarchar(2)  NOT NULL,
  dSubSysUsed datetime     NULL,
  dSubOriDate datetime     NULL,
  cUser_Id    nvarchar(20) NULL,
  iModiPeri   int          NULL,
  bIsDelete   bit          NULL DEFAULT 0,
  bClosing    bit          NULL DEFAULT 0
)
GO
CREATE INDEX UA_Account_sub_key ON UA_Account_sub (cAcc_Id, iYear, cSub_Id)
GO

CREATE TABLE UA_period (
  cAcc_Id   nvarchar(3) NOT NULL,
  iYear     int         NOT NULL,
  iID       int         NOT NULL,
  dBegin    datetime    NULL,
  dEnd      datetime    NULL,
  bIsDelete bit         NULL DEFAULT 0,
  PRIMARY KEY (cAcc_Id, iYear, iID)
)
GO

CREATE TABLE UA_SubSys (
  cSub_Id   nvarchar(2)  NOT NULL PRIMARY KEY,
  cSub_Name nvarchar(40) NULL,
  ntype     int          NULL,
  cEntType  nvarchar(60) NULL,
  iorder    int          NULL
)
GO

CREATE TABLE UA_User (
  cUser_Id   nvarchar(20) NOT NULL PRIMARY KEY,
  cUser_Name nvarchar(40) NULL
)
GO

CREATE TABLE UA_task (
  cTaskId  nvarchar(40) NULL,
  cAcc_id  nvarchar(3)  NULL,
  cSub_id  nvarchar(2)  NULL,
  cUser_Id nvarchar(20) NULL,
  dBegin   datetime     NULL
)
GO

-- The standalone host's own tables (not the suite's).
-- The start-table lock: one row per locked table.
CREATE TABLE Modora_Lock (
  cTable    nvarchar(60) NOT NULL PRIMARY KEY,
  cUser_Id  nvarchar(20) NULL,
  cComputer nvarchar(60) NULL,
  cToken    nvarchar(60) NULL,
  dTime     datetime     NULL
)
GO

-- The audit trail: one row per committed start, re-date, cancel or conversion.
CREATE TABLE Modora_AuditTrail (
  iId       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  dTime     datetime     NULL,
  cUser_Id  nvarchar(20) NULL,
  cComputer nvarchar(60) NULL,
  cAcc_Id   nvarchar(3)  NULL,
  cSub_Id   nvarchar(2)  NULL,
  cAction   nvarchar(20) NULL,
  cPeriod   nvarchar(20) NULL
)
GO

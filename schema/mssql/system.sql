-- The system database klsystem on SQL Server (2012 or later): the tables the
-- console and the standalone host use, with the same columns and indexes as
-- the embedded store's schema/sqlite/system.sql (tests/store checks that they
-- agree). The component names the database klsystem; create it with a
-- case-insensitive collation of code page 936 and run this script in it:
--   sqlcmd -S SERVER -Q "CREATE DATABASE klsystem COLLATE Chinese_PRC_CI_AS"
--   sqlcmd -S SERVER -d klsystem -b -f 65001 -i schema/mssql/system.sql
-- docs/store.md ("Preparing a SQL Server") gives the whole sequence and the
-- rights the login needs.

-- Refuses a database the component cannot work with, before anything is
-- created. Names and text must compare without regard to case: the component
-- writes table and column names in mixed case (Accinformation and
-- AccInformation, gl_mend and GL_mend, bFlag_PU and bflag_PU) and compares
-- codes such as 'hm' with 'HM'; database names (`use Klsystem`) resolve in the
-- server's collation, so it must ignore case too. The code page must be 936:
-- the suite's Chinese text in varchar columns and in '...' literals passes
-- through it. On refusal SET NOEXEC ON leaves every later batch of this script
-- unexecuted (the last batch turns it off again); sqlcmd -b stops at once.
DECLARE @db sysname, @collation sysname, @server sysname
SET @db = DB_NAME()
SET @collation = CONVERT(sysname, DATABASEPROPERTYEX(@db, 'Collation'))
SET @server = CONVERT(sysname, SERVERPROPERTY('Collation'))
IF DB_ID() <= 4
BEGIN
  RAISERROR(N'This script belongs in its own database, not in the system database %s. Nothing was created.', 16, 1, @db)
  SET NOEXEC ON
END
ELSE IF @collation IS NULL
   OR ISNULL(CONVERT(int, COLLATIONPROPERTY(@collation, 'CodePage')), 0) <> 936
   OR ISNULL(CONVERT(int, COLLATIONPROPERTY(@collation, 'ComparisonStyle')), 0) & 1 = 0
   OR ISNULL(CONVERT(int, COLLATIONPROPERTY(@server, 'ComparisonStyle')), 0) & 1 = 0
BEGIN
  RAISERROR(N'Database %s has the collation %s on a server of collation %s. It needs a case-insensitive collation of code page 936 on a case-insensitive server: CREATE DATABASE %s COLLATE Chinese_PRC_CI_AS. Nothing was created.', 16, 1, @db, @collation, @server, @db)
  SET NOEXEC ON
END
GO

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
CREATE INDEX Modora_AuditTrail_account ON Modora_AuditTrail (cAcc_Id, dTime)
GO

SET NOEXEC OFF
GO

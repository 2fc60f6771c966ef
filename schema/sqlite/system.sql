-- The system database klsystem of the embedded store (SQLite).
-- Types follow SQL Server's: datetime columns (declared "datetime TEXT" so that
-- SQLite never turns a date text such as 20050301 into a number) keep canonical text
-- "YYYY-MM-DD HH:MM:SS.SSS" (the triggers below convert any date text SQL
-- Server accepts) and compare as dates (collation MSDATETIME); text compares
-- without regard to case (NOCASE); integers and bits compare equal to quoted
-- numbers through SQLite's numeric affinity.

CREATE TABLE UA_Account (
  cAcc_Id       nvarchar(3)   COLLATE NOCASE NOT NULL PRIMARY KEY,
  cAcc_Name     nvarchar(60)  COLLATE NOCASE,
  iYear         int,
  iMonth        int,
  cEntType      nvarchar(20)  COLLATE NOCASE,
  cIsCompanyVer nvarchar(1)   COLLATE NOCASE
);

CREATE TABLE UA_Account_sub (
  cAcc_Id     nvarchar(3)  COLLATE NOCASE NOT NULL,
  iYear       int          NOT NULL,
  cSub_Id     nvarchar(2)  COLLATE NOCASE NOT NULL,
  dSubSysUsed datetime TEXT     COLLATE MSDATETIME,
  dSubOriDate datetime TEXT     COLLATE MSDATETIME,
  cUser_Id    nvarchar(20) COLLATE NOCASE,
  iModiPeri   int,
  bIsDelete   bit          DEFAULT 0,
  bClosing    bit          DEFAULT 0
);
CREATE INDEX UA_Account_sub_key ON UA_Account_sub (cAcc_Id, iYear, cSub_Id);

CREATE TABLE UA_period (
  cAcc_Id   nvarchar(3) COLLATE NOCASE NOT NULL,
  iYear     int         NOT NULL,
  iID       int         NOT NULL,
  dBegin    datetime TEXT    COLLATE MSDATETIME,
  dEnd      datetime TEXT    COLLATE MSDATETIME,
  bIsDelete bit         DEFAULT 0,
  PRIMARY KEY (cAcc_Id, iYear, iID)
);

CREATE TABLE UA_SubSys (
  cSub_Id   nvarchar(2)  COLLATE NOCASE NOT NULL PRIMARY KEY,
  cSub_Name nvarchar(40) COLLATE NOCASE,
  ntype     int,
  cEntType  nvarchar(60) COLLATE NOCASE,
  iorder    int
);

CREATE TABLE UA_User (
  cUser_Id   nvarchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  cUser_Name nvarchar(40) COLLATE NOCASE
);

CREATE TABLE UA_task (
  cTaskId   nvarchar(40) COLLATE NOCASE,
  cAcc_id   nvarchar(3)  COLLATE NOCASE,
  cSub_id   nvarchar(2)  COLLATE NOCASE,
  cUser_Id  nvarchar(20) COLLATE NOCASE,
  dBegin    datetime TEXT     COLLATE MSDATETIME
);

-- The standalone host's own tables (not the suite's).
-- The start-table lock behind IsLockFun: one row per locked table. The table
-- name is the key, so of two hosts inserting at once one fails and is refused.
-- cToken names the holding host process ("<process id>:<uuid>"); dTime is when
-- the lock was taken (a row older than the host's maximum age is stale).
CREATE TABLE Modora_Lock (
  cTable    nvarchar(60)  COLLATE NOCASE NOT NULL PRIMARY KEY,
  cUser_Id  nvarchar(20)  COLLATE NOCASE,
  cComputer nvarchar(60)  COLLATE NOCASE,
  cToken    nvarchar(60)  COLLATE NOCASE,
  dTime     datetime TEXT      COLLATE MSDATETIME
);

-- The audit trail: one row per committed start, re-date, cancel, receivables
-- start date or conversion. cAction is 'start', 're-date', 'cancel',
-- 'ar-start', 'conversion' or 'change'; cPeriod the start period "YYYY-MM" (for
-- a cancel the period cancelled) or, for 'ar-start', the date "YYYY-MM-DD".
-- Rows are only ever inserted.
CREATE TABLE Modora_AuditTrail (
  iId       integer PRIMARY KEY AUTOINCREMENT,
  dTime     datetime TEXT     COLLATE MSDATETIME,
  cUser_Id  nvarchar(20) COLLATE NOCASE,
  cComputer nvarchar(60) COLLATE NOCASE,
  cAcc_Id   nvarchar(3)  COLLATE NOCASE,
  cSub_Id   nvarchar(2)  COLLATE NOCASE,
  cAction   nvarchar(20) COLLATE NOCASE,
  cPeriod   nvarchar(20) COLLATE NOCASE
);
CREATE INDEX Modora_AuditTrail_account ON Modora_AuditTrail (cAcc_Id, dTime);

-- Date texts become canonical datetimes, as SQL Server stores them.
CREATE TRIGGER UA_Account_sub_dates_ins AFTER INSERT ON UA_Account_sub
WHEN NEW.dSubSysUsed IS NOT mssql_datetime(NEW.dSubSysUsed) COLLATE BINARY OR NEW.dSubOriDate IS NOT mssql_datetime(NEW.dSubOriDate) COLLATE BINARY
BEGIN
  UPDATE UA_Account_sub SET dSubSysUsed = mssql_datetime(NEW.dSubSysUsed), dSubOriDate = mssql_datetime(NEW.dSubOriDate)
  WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER UA_Account_sub_dates_upd AFTER UPDATE OF dSubSysUsed, dSubOriDate ON UA_Account_sub
WHEN NEW.dSubSysUsed IS NOT mssql_datetime(NEW.dSubSysUsed) COLLATE BINARY OR NEW.dSubOriDate IS NOT mssql_datetime(NEW.dSubOriDate) COLLATE BINARY
BEGIN
  UPDATE UA_Account_sub SET dSubSysUsed = mssql_datetime(NEW.dSubSysUsed), dSubOriDate = mssql_datetime(NEW.dSubOriDate)
  WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER UA_period_dates_ins AFTER INSERT ON UA_period
WHEN NEW.dBegin IS NOT mssql_datetime(NEW.dBegin) COLLATE BINARY OR NEW.dEnd IS NOT mssql_datetime(NEW.dEnd) COLLATE BINARY
BEGIN
  UPDATE UA_period SET dBegin = mssql_datetime(NEW.dBegin), dEnd = mssql_datetime(NEW.dEnd) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER UA_period_dates_upd AFTER UPDATE OF dBegin, dEnd ON UA_period
WHEN NEW.dBegin IS NOT mssql_datetime(NEW.dBegin) COLLATE BINARY OR NEW.dEnd IS NOT mssql_datetime(NEW.dEnd) COLLATE BINARY
BEGIN
  UPDATE UA_period SET dBegin = mssql_datetime(NEW.dBegin), dEnd = mssql_datetime(NEW.dEnd) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER UA_task_dates_ins AFTER INSERT ON UA_task
WHEN NEW.dBegin IS NOT mssql_datetime(NEW.dBegin) COLLATE BINARY
BEGIN
  UPDATE UA_task SET dBegin = mssql_datetime(NEW.dBegin) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER Modora_Lock_dates_ins AFTER INSERT ON Modora_Lock
WHEN NEW.dTime IS NOT mssql_datetime(NEW.dTime) COLLATE BINARY
BEGIN
  UPDATE Modora_Lock SET dTime = mssql_datetime(NEW.dTime) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER Modora_Lock_dates_upd AFTER UPDATE OF dTime ON Modora_Lock
WHEN NEW.dTime IS NOT mssql_datetime(NEW.dTime) COLLATE BINARY
BEGIN
  UPDATE Modora_Lock SET dTime = mssql_datetime(NEW.dTime) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER Modora_AuditTrail_dates_ins AFTER INSERT ON Modora_AuditTrail
WHEN NEW.dTime IS NOT mssql_datetime(NEW.dTime) COLLATE BINARY
BEGIN
  UPDATE Modora_AuditTrail SET dTime = mssql_datetime(NEW.dTime) WHERE rowid = NEW.rowid;
END;

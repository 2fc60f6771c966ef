-- One account database KLDATA_<account set>_<year> of the embedded store
-- (SQLite). Conventions as in system.sql. Quantities are floating point: the
-- second-unit figures are derived by division and current stock is summed
-- from them.

CREATE TABLE AccInformation (
  cSysID   nvarchar(2)   COLLATE NOCASE NOT NULL,
  cID      nvarchar(10)  COLLATE NOCASE,
  cName    nvarchar(50)  COLLATE NOCASE NOT NULL,
  cCaption nvarchar(100) COLLATE NOCASE,
  cValue   nvarchar(255) COLLATE NOCASE,
  PRIMARY KEY (cSysID, cName)
);

-- Month-end state: one row per period, 0 = the opening-balance bookkeeping.
CREATE TABLE GL_mend (
  iPeriod  int NOT NULL PRIMARY KEY,
  bflag    bit DEFAULT 0,
  bflag_AR bit DEFAULT 0,
  bflag_AP bit DEFAULT 0,
  bflag_FA bit DEFAULT 0,
  bflag_WA bit DEFAULT 0,
  bflag_CA bit DEFAULT 0,
  bflag_PM bit DEFAULT 0,
  bflag_NB bit DEFAULT 0,
  bflag_PU bit DEFAULT 0,
  bflag_SA bit DEFAULT 0,
  bflag_ST bit DEFAULT 0,
  bflag_IA bit DEFAULT 0,
  bflag_PP bit DEFAULT 0,
  bflag_GS bit DEFAULT 0,
  bflag_FD bit DEFAULT 0
);

CREATE TABLE company (
  ccomcode nvarchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  ccomname nvarchar(60) COLLATE NOCASE
);

CREATE TABLE Inventory (
  cInvCode     nvarchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  cInvName     nvarchar(60) COLLATE NOCASE,
  iInvExchRate float
);

CREATE TABLE Warehouse (
  cWhCode nvarchar(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
  cWhName nvarchar(40) COLLATE NOCASE
);

-- Stock ledger by month, warehouse, item, batch and free attributes.
CREATE TABLE ST_TotalAccount (
  AutoID           integer PRIMARY KEY AUTOINCREMENT,
  iMonth           int,
  cWhCode          nvarchar(10) COLLATE NOCASE,
  cInvCode         nvarchar(20) COLLATE NOCASE,
  cBatch           nvarchar(20) COLLATE NOCASE,
  cFree1           nvarchar(20) COLLATE NOCASE,
  cFree2           nvarchar(20) COLLATE NOCASE,
  iBeginQuantity   float,
  iBeginNum        float,
  iIncomeQuantity  float DEFAULT 0,
  iIncomeNum       float DEFAULT 0,
  iSentOutQuantity float DEFAULT 0,
  iSentOutNum      float DEFAULT 0
);
CREATE INDEX ST_TotalAccount_key ON ST_TotalAccount (iMonth, cWhCode, cInvCode);

CREATE TABLE CurrentStock (
  AutoID       integer PRIMARY KEY AUTOINCREMENT,
  cWhCode      nvarchar(10) COLLATE NOCASE,
  cInvCode     nvarchar(20) COLLATE NOCASE,
  cFree1       nvarchar(20) COLLATE NOCASE,
  cFree2       nvarchar(20) COLLATE NOCASE,
  iQuantity    float,
  iNum         float,
  fOutQuantity float,
  fOutNum      float,
  fInQuantity  float,
  fInNum       float
);

-- Inventory-accounting detail ledger; cVouType '34' = opening entries.
CREATE TABLE IA_Subsidiary (
  AutoID       integer PRIMARY KEY AUTOINCREMENT,
  cWhCode      nvarchar(10) COLLATE NOCASE,
  cInvCode     nvarchar(20) COLLATE NOCASE,
  cFree1       nvarchar(20) COLLATE NOCASE,
  cFree2       nvarchar(20) COLLATE NOCASE,
  IAInQuantity float,
  cVouType     nvarchar(2)  COLLATE NOCASE,
  dKeepDate    datetime TEXT     COLLATE MSDATETIME
);

-- Receipt and issue documents: header and lines.
CREATE TABLE RdRecord (
  ID         int          NOT NULL PRIMARY KEY,
  cWhCode    nvarchar(10) COLLATE NOCASE,
  bRdFlag    bit,
  cVouchType nvarchar(2)  COLLATE NOCASE,
  dDate      datetime TEXT     COLLATE MSDATETIME,
  cAccounter nvarchar(20) COLLATE NOCASE
);
CREATE INDEX RdRecord_date ON RdRecord (dDate);

CREATE TABLE RdRecords (
  AutoID    integer PRIMARY KEY AUTOINCREMENT,
  ID        int          NOT NULL,
  cInvCode  nvarchar(20) COLLATE NOCASE,
  cFree1    nvarchar(20) COLLATE NOCASE,
  cFree2    nvarchar(20) COLLATE NOCASE,
  cBatch    nvarchar(20) COLLATE NOCASE,
  iQuantity float,
  iNum      float
);
CREATE INDEX RdRecords_id ON RdRecords (ID);

-- Business tables the had-data check looks at for the other subsystems.
CREATE TABLE GL_accvouch (
  i_id     integer PRIMARY KEY AUTOINCREMENT,
  iperiod  int,
  ino_id   int,
  cdigest  nvarchar(120) COLLATE NOCASE,
  md       float,
  mc       float
);
CREATE TABLE Ar_Detail (
  iId      integer PRIMARY KEY AUTOINCREMENT,
  cVouchID nvarchar(30) COLLATE NOCASE,
  dDate    datetime TEXT     COLLATE MSDATETIME,
  iAmount  float
);
CREATE TABLE Ap_Detail (
  iId      integer PRIMARY KEY AUTOINCREMENT,
  cVouchID nvarchar(30) COLLATE NOCASE,
  dDate    datetime TEXT     COLLATE MSDATETIME,
  iAmount  float
);
CREATE TABLE fa_Cards (
  sCardNum nvarchar(20) COLLATE NOCASE NOT NULL PRIMARY KEY,
  sAssetName nvarchar(60) COLLATE NOCASE
);
CREATE TABLE WA_GZData (
  iId      integer PRIMARY KEY AUTOINCREMENT,
  cPsn_Num nvarchar(20) COLLATE NOCASE,
  iMonth   int
);

-- The stored procedures this database has (the embedded store runs them natively).
CREATE TABLE ModoraProcedures (
  cName nvarchar(128) COLLATE NOCASE NOT NULL PRIMARY KEY
);
INSERT INTO ModoraProcedures (cName) VALUES
  ('Exec_sp_SysStart_HadData'), ('Exec_sp_SysStart_Constrain'), ('SP_ClearCurrentStock_ST');

CREATE TRIGGER IA_Subsidiary_dates_ins AFTER INSERT ON IA_Subsidiary
WHEN NEW.dKeepDate IS NOT mssql_datetime(NEW.dKeepDate) COLLATE BINARY
BEGIN
  UPDATE IA_Subsidiary SET dKeepDate = mssql_datetime(NEW.dKeepDate) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER RdRecord_dates_ins AFTER INSERT ON RdRecord
WHEN NEW.dDate IS NOT mssql_datetime(NEW.dDate) COLLATE BINARY
BEGIN
  UPDATE RdRecord SET dDate = mssql_datetime(NEW.dDate) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER RdRecord_dates_upd AFTER UPDATE OF dDate ON RdRecord
WHEN NEW.dDate IS NOT mssql_datetime(NEW.dDate) COLLATE BINARY
BEGIN
  UPDATE RdRecord SET dDate = mssql_datetime(NEW.dDate) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER Ar_Detail_dates_ins AFTER INSERT ON Ar_Detail
WHEN NEW.dDate IS NOT mssql_datetime(NEW.dDate) COLLATE BINARY
BEGIN
  UPDATE Ar_Detail SET dDate = mssql_datetime(NEW.dDate) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER Ap_Detail_dates_ins AFTER INSERT ON Ap_Detail
WHEN NEW.dDate IS NOT mssql_datetime(NEW.dDate) COLLATE BINARY
BEGIN
  UPDATE Ap_Detail SET dDate = mssql_datetime(NEW.dDate) WHERE rowid = NEW.rowid;
END;

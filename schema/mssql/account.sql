-- One account database KLDATA_<account set>_<year> on SQL Server (2012 or
-- later): the tables and indexes of the embedded store's
-- schema/sqlite/account.sql (tests/store checks that they agree) and the three
-- stored procedures the console calls. Create the database with a
-- case-insensitive collation of code page 936 and run this script in it:
--   sqlcmd -S SERVER -Q "CREATE DATABASE KLDATA_001_2005 COLLATE Chinese_PRC_CI_AS"
--   sqlcmd -S SERVER -d KLDATA_001_2005 -b -f 65001 -i schema/mssql/account.sql
-- Quantities are float: second-unit figures are derived by division and
-- current stock is summed from them. docs/stored-procedures.md describes the
-- procedures; the embedded store runs the same checks natively.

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

CREATE TABLE AccInformation (
  cSysID   nvarchar(2)   NOT NULL,
  cID      nvarchar(10)  NULL,
  cName    nvarchar(50)  NOT NULL,
  cCaption nvarchar(100) NULL,
  cValue   nvarchar(255) NULL,
  PRIMARY KEY (cSysID, cName)
)
GO

-- Month-end state: one row per period, 0 = the opening-balance bookkeeping.
CREATE TABLE GL_mend (
  iPeriod  int NOT NULL PRIMARY KEY,
  bflag    bit NULL DEFAULT 0,
  bflag_AR bit NULL DEFAULT 0,
  bflag_AP bit NULL DEFAULT 0,
  bflag_FA bit NULL DEFAULT 0,
  bflag_WA bit NULL DEFAULT 0,
  bflag_CA bit NULL DEFAULT 0,
  bflag_PM bit NULL DEFAULT 0,
  bflag_NB bit NULL DEFAULT 0,
  bflag_PU bit NULL DEFAULT 0,
  bflag_SA bit NULL DEFAULT 0,
  bflag_ST bit NULL DEFAULT 0,
  bflag_IA bit NULL DEFAULT 0,
  bflag_PP bit NULL DEFAULT 0,
  bflag_GS bit NULL DEFAULT 0,
  bflag_FD bit NULL DEFAULT 0
)
GO

CREATE TABLE company (
  ccomcode nvarchar(20) NOT NULL PRIMARY KEY,
  ccomname nvarchar(60) NULL
)
GO

CREATE TABLE Inventory (
  cInvCode     nvarchar(20) NOT NULL PRIMARY KEY,
  cInvName     nvarchar(60) NULL,
  iInvExchRate float        NULL
)
GO

CREATE TABLE Warehouse (
  cWhCode nvarchar(10) NOT NULL PRIMARY KEY,
  cWhName nvarchar(40) NULL
)
GO

-- Stock ledger by month, warehouse, item, batch and free attributes.
CREATE TABLE ST_TotalAccount (
  AutoID           int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  iMonth           int          NULL,
  cWhCode          nvarchar(10) NULL,
  cInvCode         nvarchar(20) NULL,
  cBatch           nvarchar(20) NULL,
  cFree1           nvarchar(20) NULL,
  cFree2           nvarchar(20) NULL,
  iBeginQuantity   float        NULL,
  iBeginNum        float        NULL,
  iIncomeQuantity  float        NULL DEFAULT 0,
  iIncomeNum       float        NULL DEFAULT 0,
  iSentOutQuantity float        NULL DEFAULT 0,
  iSentOutNum      float        NULL DEFAULT 0
)
GO
CREATE INDEX ST_TotalAccount_key ON ST_TotalAccount (iMonth, cWhCode, cInvCode)
GO

CREATE TABLE CurrentStock (
  AutoID       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  cWhCode      nvarchar(10) NULL,
  cInvCode     nvarchar(20) NULL,
  cFree1       nvarchar(20) NULL,
  cFree2       nvarchar(20) NULL,
  iQuantity    float        NULL,
  iNum         float        NULL,
  fOutQuantity float        NULL,
  fOutNum      float        NULL,
  fInQuantity  float        NULL,
  fInNum       float        NULL
)
GO

-- Inventory-accounting detail ledger; cVouType '34' = opening entries.
CREATE TABLE IA_Subsidiary (
  AutoID       int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  cWhCode      nvarchar(10) NULL,
  cInvCode     nvarchar(20) NULL,
  cFree1       nvarchar(20) NULL,
  cFree2       nvarchar(20) NULL,
  IAInQuantity float        NULL,
  cVouType     nvarchar(2)  NULL,
  dKeepDate    datetime     NULL
)
GO

-- Receipt and issue documents: header and lines.
CREATE TABLE RdRecord (
  ID         int          NOT NULL PRIMARY KEY,
  cWhCode    nvarchar(10) NULL,
  bRdFlag    bit          NULL,
  cVouchType nvarchar(2)  NULL,
  dDate      datetime     NULL,
  cAccounter nvarchar(20) NULL
)
GO
CREATE INDEX RdRecord_date ON RdRecord (dDate)
GO

CREATE TABLE RdRecords (
  AutoID    int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  ID        int          NOT NULL,
  cInvCode  nvarchar(20) NULL,
  cFree1    nvarchar(20) NULL,
  cFree2    nvarchar(20) NULL,
  cBatch    nvarchar(20) NULL,
  iQuantity float        NULL,
  iNum      float        NULL
)
GO
CREATE INDEX RdRecords_id ON RdRecords (ID)
GO

-- Business tables the had-data check looks at for the other subsystems.
CREATE TABLE GL_accvouch (
  i_id    int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  iperiod int           NULL,
  ino_id  int           NULL,
  cdigest nvarchar(120) NULL,
  md      float         NULL,
  mc      float         NULL
)
GO
CREATE TABLE Ar_Detail (
  iId      int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  cVouchID nvarchar(30) NULL,
  dDate    datetime     NULL,
  iAmount  float        NULL
)
GO
CREATE TABLE Ap_Detail (
  iId      int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  cVouchID nvarchar(30) NULL,
  dDate    datetime     NULL,
  iAmount  float        NULL
)
GO
CREATE TABLE fa_Cards (
  sCardNum   nvarchar(20) NOT NULL PRIMARY KEY,
  sAssetName nvarchar(60) NULL
)
GO
CREATE TABLE WA_GZData (
  iId      int IDENTITY(1,1) NOT NULL PRIMARY KEY,
  cPsn_Num nvarchar(20) NULL,
  iMonth   int          NULL
)
GO

-- Writes a check's verdict where the console reads it: the work table
-- tempdb..[@cTableName] (replaced when it exists) with one row, cRetValue.
-- The name is any text of 1 to 128 characters (the caller's names carry the
-- workstation and the session id, e.g. WS01_57_sp_SysStart_Constrain); it is
-- quoted with QUOTENAME wherever it enters the statement. The parameters take
-- longer text than that so that a name too long fails here, loudly, instead of
-- being cut to a table the caller would not find.
CREATE PROCEDURE Modora_WriteVerdict
  @cTableName nvarchar(4000),
  @iVerdict   int
AS
BEGIN
  SET NOCOUNT ON
  DECLARE @name nvarchar(300), @sql nvarchar(max)
  IF @cTableName IS NULL OR LEN(@cTableName) = 0 OR QUOTENAME(@cTableName) IS NULL
  BEGIN
    RAISERROR(N'The work table name is missing, empty or longer than 128 characters.', 16, 1)
    RETURN
  END
  SET @name = N'tempdb..' + QUOTENAME(@cTableName)
  SET @sql = N'IF OBJECT_ID(N''' + REPLACE(@name, N'''', N'''''') + N''', N''U'') IS NOT NULL DROP TABLE ' + @name
           + N'; CREATE TABLE ' + @name + N' (cRetValue int NULL)'
           + N'; INSERT INTO ' + @name + N' (cRetValue) VALUES (@v)'
  EXEC sp_executesql @sql, N'@v int', @v = @iVerdict
END
GO

-- Does a subsystem already hold business data in this database?
-- cRetValue: 1 = its business tables hold rows, 0 = they hold none (or the
-- code has no business tables here), -1 = one of its tables is missing.
-- The tables are looked at in order; the first missing or non-empty one
-- decides.
CREATE PROCEDURE Exec_sp_SysStart_HadData
  @cSubID     nvarchar(4000),
  @cTableName nvarchar(4000)
AS
BEGIN
  SET NOCOUNT ON
  DECLARE @code nvarchar(4000), @verdict int, @table sysname, @rows int, @sql nvarchar(max)
  DECLARE @tables TABLE (iOrder int IDENTITY(1,1), cSubID nvarchar(2), cTable sysname)
  INSERT INTO @tables (cSubID, cTable) VALUES
    (N'GL', N'GL_accvouch'), (N'GF', N'GL_accvouch'), (N'AR', N'Ar_Detail'), (N'AP', N'Ap_Detail'),
    (N'FA', N'fa_Cards'), (N'WA', N'WA_GZData'), (N'PU', N'RdRecord'), (N'SA', N'RdRecord'),
    (N'ST', N'RdRecord'), (N'IA', N'IA_Subsidiary')
  SET @code = UPPER(LTRIM(RTRIM(@cSubID)))
  SET @verdict = 0
  DECLARE business CURSOR LOCAL FAST_FORWARD FOR
    SELECT cTable FROM @tables WHERE cSubID = @code ORDER BY iOrder
  OPEN business
  FETCH NEXT FROM business INTO @table
  WHILE @@FETCH_STATUS = 0 AND @verdict = 0
  BEGIN
    IF OBJECT_ID(N'dbo.' + QUOTENAME(@table), N'U') IS NULL
      SET @verdict = -1
    ELSE
    BEGIN
      SET @sql = N'SELECT @n = CASE WHEN EXISTS (SELECT 1 FROM dbo.' + QUOTENAME(@table) + N') THEN 1 ELSE 0 END'
      EXEC sp_executesql @sql, N'@n int OUTPUT', @n = @rows OUTPUT
      IF @rows = 1 SET @verdict = 1
    END
    FETCH NEXT FROM business INTO @table
  END
  CLOSE business
  DEALLOCATE business
  EXEC dbo.Modora_WriteVerdict @cTableName, @verdict
END
GO

-- May a subsystem start at a period? cRetValue: 0 = yes; 1 = no, for PU, SA
-- and ST, because RdRecord holds a document dated before the period's first
-- day that is not yet booked (cAccounter NULL or empty); -1 = RdRecord is
-- missing. Every other code may start. The period number and the end date are
-- part of the call but decide nothing here.
CREATE PROCEDURE Exec_sp_SysStart_Constrain
  @cSubID     nvarchar(4000),
  @iPeriod    int,
  @dBegin     datetime,
  @dEnd       datetime,
  @cTableName nvarchar(4000)
AS
BEGIN
  SET NOCOUNT ON
  DECLARE @code nvarchar(4000), @verdict int, @rows int
  SET @code = UPPER(LTRIM(RTRIM(@cSubID)))
  SET @verdict = 0
  IF @code IN (N'PU', N'SA', N'ST')
  BEGIN
    IF OBJECT_ID(N'dbo.RdRecord', N'U') IS NULL
      SET @verdict = -1
    ELSE
    BEGIN
      EXEC sp_executesql
        N'SELECT @n = CASE WHEN EXISTS (SELECT 1 FROM dbo.RdRecord WHERE dDate < @begin AND ISNULL(cAccounter, N'''') = N'''') THEN 1 ELSE 0 END',
        N'@begin datetime, @n int OUTPUT', @begin = @dBegin, @n = @rows OUTPUT
      IF @rows = 1 SET @verdict = 1
    END
  END
  EXEC dbo.Modora_WriteVerdict @cTableName, @verdict
END
GO

-- Empties the stock module's current stock; the console runs it after a start
-- of ST.
CREATE PROCEDURE SP_ClearCurrentStock_ST
AS
BEGIN
  SET NOCOUNT ON
  DELETE FROM dbo.CurrentStock
END
GO

SET NOEXEC OFF
GO

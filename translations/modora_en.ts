<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Captions</name>
    <message id="Ledra.AA.SysStart.Information">
        <extracomment>Title of every message box.</extracomment>
        <translation>Information</translation>
    </message>
    <message id="Ledra.AA.SysStart.SytemStart">
        <extracomment>Console window caption.</extracomment>
        <translation>Subsystem Start</translation>
    </message>
    <message id="Ledra.AA.SysStart.Account_Start_Date">
        <extracomment>Console header label before the account set is known.</extracomment>
        <translation>Account set start date</translation>
    </message>
    <message id="Ledra.AA.SysStart.SystemCode">
        <extracomment>Console list column: subsystem code.</extracomment>
        <translation>Subsystem code</translation>
    </message>
    <message id="Ledra.AA.SysStart.SystemName">
        <extracomment>Console list column: subsystem name.</extracomment>
        <translation>Subsystem name</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_Account_Date">
        <extracomment>Console list column: accounting period of the start.</extracomment>
        <translation>Start period</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_Native_Date">
        <extracomment>Console list column: calendar date of the start.</extracomment>
        <translation>Start date</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starter">
        <extracomment>Console list column: user who started the subsystem.</extracomment>
        <translation>Started by</translation>
    </message>
    <message id="Ledra.AA.SysStart.Save">
        <extracomment>Toolbar button.</extracomment>
        <translation>Save</translation>
    </message>
    <message id="Ledra.AA.SysStart.Refresh">
        <extracomment>Toolbar button.</extracomment>
        <translation>Refresh</translation>
    </message>
    <message id="Ledra.AA.SysStart.Exit">
        <extracomment>Toolbar button.</extracomment>
        <translation>Exit</translation>
    </message>
    <message id="Ledra.AA.SysStart.Help">
        <extracomment>Toolbar button.</extracomment>
        <translation>Help</translation>
    </message>
    <message id="Ledra.AA.SysStart.Select_Account">
        <extracomment>Account-set picker window caption.</extracomment>
        <translation>Select Account Set</translation>
    </message>
    <message id="Ledra.AA.SysStart.Sequence_Number">
        <extracomment>Picker column: row number.</extracomment>
        <translation>No.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Account_Code">
        <extracomment>Picker column.</extracomment>
        <translation>Account set code</translation>
    </message>
    <message id="Ledra.AA.SysStart.Account_Name">
        <extracomment>Picker column.</extracomment>
        <translation>Account set name</translation>
    </message>
    <message id="Ledra.AA.SysStart.StartYear">
        <extracomment>Picker column.</extracomment>
        <translation>Year created</translation>
    </message>
    <message id="Ledra.AA.SysStart.StartMonth">
        <extracomment>Picker column.</extracomment>
        <translation>Start month</translation>
    </message>
    <message id="Ledra.AA.SysStart.Edition">
        <extracomment>Picker column: enterprise or group edition of the account set.</extracomment>
        <translation>Edition</translation>
    </message>
    <message id="Ledra.AA.SysStart.Confirm">
        <extracomment>Picker button.</extracomment>
        <translation>OK</translation>
    </message>
    <message id="Ledra.AA.SysStart.Cancel">
        <extracomment>Picker button.</extracomment>
        <translation>Cancel</translation>
    </message>
    <message id="Ledra.AA.SysStart.No_Tempdb_Right(Param0)">
        <extracomment>{0} database login.</extracomment>
        <translation>The database login {0} may not create tables in tempdb (CREATE TABLE permission in tempdb), which the start checks need. Ask the database administrator to grant it.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Permission_Denied(Param1)">
        <extracomment>{0} database login, {1} the server's message.</extracomment>
        <translation>The database login {0} lacks a right the start checks need: {1}</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message id="Ledra.AA.SysStart.No_Login_Object">
        <extracomment>The host called without a login.</extracomment>
        <translation>No login object was passed in.</translation>
    </message>
    <message id="Ledra.AA.SysStart.AdminAuth">
        <extracomment>The user is not an administrator.</extracomment>
        <translation>Only an administrator can start or cancel subsystems.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Dynamic_Lib_of_ConnectDB">
        <extracomment>The database service cannot be created.</extracomment>
        <translation>The database access component cannot be created. Please check that the suite is completely installed.</translation>
    </message>
    <message id="Ledra.AA.SysStart.DBConnectionFail_and_CheckDBConnect">
        <extracomment>The database service reports a failed connection.</extracomment>
        <translation>Connecting to the database failed. Please check the database connection settings.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Find_ARModule">
        <extracomment>The receivables business object cannot be created.</extracomment>
        <translation>The receivables component cannot be found. Please check that the suite is completely installed.</translation>
    </message>
    <message id="Ledra.AA.SysStart.No_Account_Info">
        <extracomment>The picker finds no account set.</extracomment>
        <translation>There is no account set information.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Get_Account_Start_Info">
        <extracomment>The account set's own start period cannot be read.</extracomment>
        <translation>The start information of the account set cannot be read.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Judge_Inputed_Data">
        <extracomment>Checking a subsystem for business data failed.</extracomment>
        <translation>An error occurred while checking whether the subsystem holds data.</translation>
    </message>
    <message id="Ledra.AA.SysStart.NetError_ConnectionFail">
        <extracomment>Network failure while the list is read.</extracomment>
        <translation>Network error: the connection to the database failed.</translation>
    </message>
    <message id="Ledra.AA.SysStart.System_Started_and_Cannot_Clear">
        <extracomment>Unticking a subsystem that holds data.</extracomment>
        <translation>The subsystem has been started and holds data; its start cannot be cleared.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Code_Not_Existed">
        <extracomment>Returned as a result text for an unknown subsystem code.</extracomment>
        <translation>The code does not exist.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Database_Not_Existed_and_Choose_Start_Date_Again">
        <extracomment>No account database for the start year.</extracomment>
        <translation>There is no year database for the chosen start date. Please choose another start date.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Maximum_Settled_Month_Error">
        <extracomment>The month-end query returned nothing.</extracomment>
        <translation>An error occurred while reading the closed months of the subsystem.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Enough_Restraint_Condition ">
        <extracomment>The key ends with a blank. Start constraint of purchasing or sales not met.</extracomment>
        <translation>The conditions for starting this subsystem are not met.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Enough_Restraint_Condition_and_Check_Receipt">
        <extracomment>Start constraint of stock not met.</extracomment>
        <translation>The conditions for starting this subsystem are not met. Please check the related documents.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Get_Corresponding_Account_Start_Year_and_Month">
        <extracomment>No accounting period contains the picked date.</extracomment>
        <translation>No accounting year and month correspond to the chosen date.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Confirm_to_Start_System">
        <extracomment>Yes/No question.</extracomment>
        <translation>Do you really want to start this subsystem?</translation>
    </message>
    <message id="Ledra.AA.SysStart.Confirm_to_Login_off">
        <extracomment>Yes/No question.</extracomment>
        <translation>Do you really want to cancel the start of this subsystem?</translation>
    </message>
    <message id="Ledra.AA.SysStart.Confirm_to_Modify_StartInfo">
        <extracomment>Yes/No question.</extracomment>
        <translation>Do you really want to change the start of this subsystem?</translation>
    </message>
    <message id="Ledra.AA.SysStart.Select_Start_Account_Date">
        <extracomment>Save without a start period.</extracomment>
        <translation>Please choose the start period.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Choose_Starting">
        <extracomment>Save on a row that is not ticked.</extracomment>
        <translation>Please tick the subsystem to start it.</translation>
    </message>
    <message id="Ledra.AA.SysStart.System_Started_and_Cannot_Modify">
        <extracomment>Save on a subsystem that holds data.</extracomment>
        <translation>The subsystem has been started and holds data; its start cannot be changed.</translation>
    </message>
    <message id="Ledra.AA.SysStart.SystemStart_Date_Greater_Account_Date">
        <extracomment>Start period before the account set's own start.</extracomment>
        <translation>The start period of the subsystem must not be earlier than the start period of the account set.</translation>
    </message>
    <message id="Ledra.AA.SysStart.SystemStart_Year_Greater_Account_Year">
        <extracomment>Start year before the account set's own start year.</extracomment>
        <translation>The start year of the subsystem must not be earlier than the start year of the account set.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Judge_Group_Edition_Account">
        <extracomment>The edition of the account set cannot be read.</extracomment>
        <translation>An error occurred while checking whether the account set is a group edition.</translation>
    </message>
</context>
<context>
    <name>Formatted messages</name>
    <message id="Ledra.AA.SysStart.Starting_Account_YearMonth(Param3)">
        <extracomment>Console header. {0} account set code, {1} account set name, {2} start year, {3} start month.</extracomment>
        <translation>[{0}]{1} account set start period: year {2}, month {3}</translation>
    </message>
    <message id="Ledra.AA.SysStart.Must_Start_Firstly(Param0)">
        <extracomment>{0} subsystem that must be started first. The Chinese text starts with a blank.</extracomment>
        <translation>{0} must be started first.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_and_Integrated_Use(Param2)">
        <extracomment>{0}, {1}, {2} subsystems.</extracomment>
        <translation>{0} must be started: {1} can only be used together with {2}.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_and_Integrated_Use(Param3)">
        <extracomment>{0}, {1}, {2}, {3} subsystems.</extracomment>
        <translation>{0} must be started: {1} can only be used together with {2} and {3}.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_and_Integrated_Use(Param4)">
        <extracomment>{0}..{4} subsystems.</extracomment>
        <translation>{0} and {1} must be started first: {2} can only be used together with {3} and {4}.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starting_Month_Greater_Equal(Param1)">
        <extracomment>{0} subsystem being started, {1} other subsystem.</extracomment>
        <translation>The start month of {0} must not be earlier than the start month of {1}.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starting_Month_Less_Equal(Param1)">
        <extracomment>{0} subsystem being started, {1} other subsystem.</extracomment>
        <translation>The start month of {0} must not be later than the start month of {1}.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starting_Year_Greater_Equal(Param1)">
        <extracomment>{0} subsystem being started, {1} other subsystem.</extracomment>
        <translation>The start year of {0} must not be earlier than the start year of {1}.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starting_Year_Greater(Param2)">
        <extracomment>{0} subsystem being started, {1} other subsystem, {2} the other's start year.</extracomment>
        <translation>The start year of {0} must be later than the start year of {1}: {2}.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starting_Month_Greater_Equal_UnSettle_Accounts(Param2)">
        <extracomment>{0} subsystem being started, {1} other subsystem, {2} the other's first open month.</extracomment>
        <translation>The start month of {0} must not be earlier than the first open month of {1}: month {2}.</translation>
    </message>
    <message id="Ledra.AA.SysStart.ReSelect_StartYear">
        <extracomment>{0} other subsystem, {1} subsystem being started. The Chinese text ends with a blank.</extracomment>
        <translation>{0} has already closed the chosen year, so {1} cannot start in it. Please choose another start year.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Group_Edition_Account_and_Cannot_Start">
        <extracomment>{0} account set code, {1} subsystem.</extracomment>
        <translation>Account set [{0}] is a group edition; {1} cannot be started in it.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Enterprise_Edition_Account_and_Cannot_Start">
        <extracomment>{0} account set code, {1} subsystem.</extracomment>
        <translation>Account set [{0}] is an enterprise edition; {1} cannot be started in it.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Started_and_Cannot_Restart">
        <extracomment>{0} the subsystem already started, {1} the subsystem being started.</extracomment>
        <translation>{0} has been started, so {1} cannot be started as well.</translation>
    </message>
    <message id="Ledra.AA.SysStart.DB_Not_Ready_and_Cannot_Start">
        <extracomment>{0} subsystem.</extracomment>
        <translation>The account database is not ready, so {0} cannot be started.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Settled_and_Cannot_Start">
        <extracomment>{0} receivables, {1} payables, {2} subsystem being started.</extracomment>
        <translation>{0} or {1} has already closed periods, so {2} cannot be started.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Enough_Restraint_Condition2">
        <extracomment>{0} subsystem.</extracomment>
        <translation>The conditions for starting {0} are not met.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_and_Must_Select_Date(Param1)">
        <extracomment>{0} subsystem, {1} begin date of its period.</extracomment>
        <translation>To start {0}, choose the first day of its accounting period: {1}.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Modify_and_Must_Select_Date(Param1)">
        <extracomment>{0} subsystem, {1} begin date of its period.</extracomment>
        <translation>To change the start of {0}, choose the first day of its accounting period: {1}.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Login_Off(Param3)">
        <extracomment>{0} blocking subsystem, {1} and {2} subsystem being cancelled, {3} blocking subsystem.</extracomment>
        <translation>{0} has been started and can only be used together with {1}. To cancel {2}, cancel {3} first.</translation>
    </message>
    <message id="Ledra.AA.SysStart.Login_Off(Param4)">
        <extracomment>{0} blocking subsystem, {1} and {2} its partners, {3} subsystem being cancelled, {4} blocking subsystem.</extracomment>
        <translation>{0} has been started and can only be used together with {1} and {2}. To cancel {3}, cancel {4} first.</translation>
    </message>
</context>
<context>
    <name>Host</name>
    <message id="Modora.Host.Lock_Held">
        <extracomment>{0} user holding the start-table lock, {1} their workstation, {2} when they took it.</extracomment>
        <translation>{0} at workstation {1} has been changing the subsystem starts since {2}. Try again when they have finished.</translation>
    </message>
    <message id="Modora.Host.Lock_Failed">
        <extracomment>{0} database error text.</extracomment>
        <translation>The subsystem starts cannot be locked for this change: {0}</translation>
    </message>
    <message id="Modora.Host.Lock_Not_Released">
        <extracomment>{0} database error text, {1} minutes after which the lock lapses.</extracomment>
        <translation>The lock on the subsystem starts could not be given back: {0}. Others can change starts again in {1} minutes at the latest.</translation>
    </message>
    <message id="Modora.Host.Sql_Error">
        <extracomment>{0} error number, {1} error description.</extracomment>
        <translation>Error {0}: {1}</translation>
    </message>
    <message id="Modora.Host.Not_Connected">
        <extracomment>The database service was used without a connection.</extracomment>
        <translation>The database service is not connected to the system database.</translation>
    </message>
    <message id="Modora.Host.Wrong_Table">
        <extracomment>{0} table named by the caller, {1} the only table that can be written.</extracomment>
        <translation>The database service cannot write the table {0}; it writes only {1}.</translation>
    </message>
    <message id="Modora.Host.Bad_Database">
        <extracomment>{0} database name given by the caller.</extracomment>
        <translation>"{0}" is not the name of an account database.</translation>
    </message>
    <message id="Modora.Host.Statement_Controls_Transaction">
        <extracomment>{0} index of the statement in the list, from 0.</extracomment>
        <translation>Statement {0} of the list would begin, commit or roll back a transaction itself; nothing was written.</translation>
    </message>
    <message id="Modora.Host.Record_Not_Xml">
        <extracomment>{0} the XML reader's description, {1} line, {2} column.</extracomment>
        <translation>The change record is not well-formed XML: {0} (line {1}, column {2}).</translation>
    </message>
    <message id="Modora.Host.Record_Dtd">
        <extracomment>The change record declares a document type.</extracomment>
        <translation>The change record must not declare a document type or entities.</translation>
    </message>
    <message id="Modora.Host.Record_Markup">
        <extracomment>{0} line, {1} column.</extracomment>
        <translation>The change record may hold only row and column elements with their values (line {0}, column {1}).</translation>
    </message>
    <message id="Modora.Host.Record_Attribute">
        <extracomment>{0} element name.</extracomment>
        <translation>The change record must not carry attributes (element {0}).</translation>
    </message>
    <message id="Modora.Host.Record_Element">
        <extracomment>{0} element name found, {1} the row element expected.</extracomment>
        <translation>The change record holds the element {0}; only {1} rows can be written.</translation>
    </message>
    <message id="Modora.Host.Record_Column">
        <extracomment>{0} column name.</extracomment>
        <translation>The change record names the column {0}, which cannot be written.</translation>
    </message>
    <message id="Modora.Host.Record_Duplicate_Column">
        <extracomment>{0} column name.</extracomment>
        <translation>A row of the change record names the column {0} twice.</translation>
    </message>
    <message id="Modora.Host.Record_Missing_Key">
        <extracomment>{0} key column name.</extracomment>
        <translation>A row of the change record has no value for {0}.</translation>
    </message>
    <message id="Modora.Host.Record_Bad_Value">
        <extracomment>{0} column name, {1} the value given.</extracomment>
        <translation>The change record holds "{1}" for {0}, which is not a valid value.</translation>
    </message>
    <message id="Modora.Host.Record_Empty">
        <extracomment>The change record has no row.</extracomment>
        <translation>The change record names no row.</translation>
    </message>
    <message id="Modora.Host.DryRun_Record">
        <extracomment>Dry run: heading before the change record.</extracomment>
        <translation>Change record (not written):</translation>
    </message>
    <message id="Modora.Host.DryRun_Statements">
        <extracomment>Dry run: heading before the statements; {0} account database.</extracomment>
        <translation>Statements for {0} (not run):</translation>
    </message>
    <message id="Modora.Host.DryRun_ArStart">
        <extracomment>Dry run: {0} receivables start date.</extracomment>
        <translation>Receivables start date {0} (not recorded).</translation>
    </message>
    <message id="Modora.Host.Audit_Failed">
        <extracomment>{0} database error text.</extracomment>
        <translation>The receivables start date could not be recorded in the audit trail: {0}</translation>
    </message>
    <message id="Modora.Host.Menu_Reset">
        <extracomment>Console menu: the menu that holds the clear command.</extracomment>
        <translation>Reset</translation>
    </message>
    <message id="Modora.Host.Menu_Clear">
        <extracomment>Console menu item: empties the start columns of the selected row (nothing is written).</extracomment>
        <translation>Clear</translation>
    </message>
    <message id="Modora.Host.Tick_Changed_Meanwhile">
        <extracomment>Console message after a tick: another administrator changed the row since the list was read; nothing was written and the row shows the database. {0} code, {1} name, {2} what the row shows now (Tick_Now_*).</extracomment>
        <translation>{0} {1} was changed by another administrator meanwhile; nothing was written. It is now {2}.</translation>
    </message>
    <message id="Modora.Host.Tick_Now_Started">
        <extracomment>How a row is now, in Tick_Changed_Meanwhile. {0} the period it is started in.</extracomment>
        <translation>started at {0}</translation>
    </message>
    <message id="Modora.Host.Tick_Now_Not_Started">
        <extracomment>How a row is now, in Tick_Changed_Meanwhile.</extracomment>
        <translation>not started</translation>
    </message>
    <message id="Modora.Host.Title_Question">
        <extracomment>Title of a message box that asks a yes/no question.</extracomment>
        <translation>Please confirm</translation>
    </message>
    <message id="Modora.Host.Button_Yes">
        <extracomment>Message box button.</extracomment>
        <translation>&amp;Yes</translation>
    </message>
    <message id="Modora.Host.Button_No">
        <extracomment>Message box button.</extracomment>
        <translation>&amp;No</translation>
    </message>
    <message id="Modora.Host.Button_OK">
        <extracomment>Message box button.</extracomment>
        <translation>OK</translation>
    </message>
    <message id="Modora.Host.Button_Retry">
        <extracomment>Message box button.</extracomment>
        <translation>&amp;Retry</translation>
    </message>
    <message id="Modora.Host.Button_Cancel">
        <extracomment>Message box button.</extracomment>
        <translation>Cancel</translation>
    </message>
    <message id="Modora.Host.Guide_Title">
        <extracomment>Title of the help window that shows the user guide.</extracomment>
        <translation>Modora User Guide</translation>
    </message>
    <message id="Modora.Host.Help_Missing">
        <extracomment>Help window text when the program carries no user guide.</extracomment>
        <translation>This program carries no user guide.</translation>
    </message>
    <message id="Modora.Host.User_Id_Too_Long">
        <extracomment>{0} the user id, {1} its length, {2} the most the system database holds.</extracomment>
        <translation>The user id {0} is {1} characters long; the system database holds user ids of at most {2} characters.</translation>
    </message>
    <message id="Modora.Host.Not_Server_Administrator">
        <extracomment>{0} user id, {1} database login.</extracomment>
        <translation>{0} may not change subsystem starts: the database login {1} is neither a member of sysadmin nor db_owner of the system database, and {0} is not the administrator (admin).</translation>
    </message>
    <message id="Modora.Host.Not_Store_Owner">
        <extracomment>{0} operating-system user, {1} data folder.</extracomment>
        <translation>{0} may not change subsystem starts: only the owner of the data folder {1} (or root) may.</translation>
    </message>
    <message id="Modora.Host.Sql_Rows">
        <extracomment>{0} number of rows of a result set (modora sql).</extracomment>
        <translation>({0} rows)</translation>
    </message>
    <message id="Modora.Host.Sql_Rows_Affected">
        <extracomment>{0} number of rows a statement changed (modora sql).</extracomment>
        <translation>({0} rows affected)</translation>
    </message>
    <message id="Modora.Host.Sql_Statement_Error">
        <extracomment>{0} the engine's own error number, {1} its text (modora sql).</extracomment>
        <translation>error {0}: {1}</translation>
    </message>
    <message id="Modora.Host.Sql_Batch_Failed">
        <extracomment>{0} number of the failing batch of a script, from 1; {1} the script line it starts at (modora sql).</extracomment>
        <translation>batch {0} (from line {1}) failed; the batches after it were not run.</translation>
    </message>
    <message id="Modora.Host.Unknown_Account">
        <extracomment>{0} the account-set code a command was given.</extracomment>
        <translation>There is no account set {0} in this store.</translation>
    </message>
    <message id="Modora.Host.Output_Failed">
        <extracomment>{0} the system's reason (standard output could not be written: a full disk, a closed pipe).</extracomment>
        <translation>cannot write the output: {0}</translation>
    </message>
    <message id="Modora.Host.Output_Lost">
        <extracomment>Standard output could not be written and the system gave no reason.</extracomment>
        <translation>cannot write the output: part of it was lost</translation>
    </message>
    <message id="Modora.Host.Sql_Open_Failed">
        <extracomment>{0} the driver's text (every command that opens the store).</extracomment>
        <translation>cannot open the store: {0}</translation>
    </message>
    <message id="Modora.Host.Sql_Not_Admin">
        <extracomment>The login of modora sql is not an administrator.</extracomment>
        <translation>only an administrator can run SQL statements (--admin, or the user admin).</translation>
    </message>
    <message id="Modora.Host.Sql_Help">
        <extracomment>Examples under `modora sql --help`; keep commands and options as they are.</extracomment>
        <translation>The statements run as written, with no question asked and none of the
console's rules: only an administrator may run them (--admin, or the user
admin; on the embedded store without --user the operating-system user is one).
Every result set prints as a table (NULL for null), then its count; errors go
to stderr as &quot;error NUMBER: TEXT&quot;. Exit status: 0 when every statement
succeeded, 1 when one failed or the store cannot be opened, 2 for wrong usage.

Examples:
  modora sql &quot;select cSub_Id, cSub_Name from UA_SubSys&quot;
  modora sql --data /tmp/demo --database KLDATA_001_2005 &quot;select count(*) from GL_mend&quot;
  modora sql --json &quot;select * from UA_User&quot;
  modora sql --csv &quot;select * from UA_period&quot; &gt; periods.csv
  modora sql --file repair.sql          batches apart by lines holding only GO
  modora sql --admin --conn &quot;Driver=FreeTDS;Server=HOST;...&quot; &quot;select @@version&quot;</translation>
    </message>
    <message id="Modora.Host.Row_Started">
        <extracomment>{0} subsystem code, {1} its name, {2} the start period, {3} the start date (modora start, on success).</extracomment>
        <translation>Started {0} {1} at {2} ({3})</translation>
    </message>
    <message id="Modora.Host.Row_Cancelled">
        <extracomment>{0} subsystem code, {1} its name, {2} the period it was started in (modora cancel, on success).</extracomment>
        <translation>Cancelled {0} {1} (was {2})</translation>
    </message>
    <message id="Modora.Host.Row_Moved">
        <extracomment>{0} subsystem code, {1} its name, {2} the former start period, {3} the new one, {4} the new start date (modora redate, on success).</extracomment>
        <translation>Moved {0} {1} from {2} to {3} ({4})</translation>
    </message>
    <message id="Modora.Host.Row_Holds_Data">
        <extracomment>{0} subsystem code, {1} its name: its row is grey (modora cancel and redate refuse).</extracomment>
        <translation>{0} {1} holds business data: it can be neither cancelled nor re-dated.</translation>
    </message>
    <message id="Modora.Host.Question_Subject">
        <extracomment>{0} subsystem code, {1} its name, {2} the start period, {3} the start date; written before a question on the terminal.</extracomment>
        <translation>{0} {1}, {2} ({3}):</translation>
    </message>
    <message id="Modora.Host.Not_Confirmed_No_Terminal">
        <extracomment>A question could not be asked: standard input is no terminal.</extracomment>
        <translation>not confirmed: answer on a terminal or pass --yes</translation>
    </message>
    <message id="Modora.Host.Not_Confirmed_Declined">
        <extracomment>The user answered a question No; nothing was written.</extracomment>
        <translation>not confirmed: the question was answered No; nothing was written</translation>
    </message>
</context>
</TS>

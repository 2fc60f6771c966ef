<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Captions</name>
    <message id="Ledra.AA.SysStart.Information">
        <extracomment>Title of every message box.</extracomment>
        <translation>提示信息</translation>
    </message>
    <message id="Ledra.AA.SysStart.SytemStart">
        <extracomment>Console window caption.</extracomment>
        <translation>系统启用</translation>
    </message>
    <message id="Ledra.AA.SysStart.Account_Start_Date">
        <extracomment>Console header label before the account set is known.</extracomment>
        <translation>账套启用日期</translation>
    </message>
    <message id="Ledra.AA.SysStart.SystemCode">
        <extracomment>Console list column: subsystem code.</extracomment>
        <translation>系统编码</translation>
    </message>
    <message id="Ledra.AA.SysStart.SystemName">
        <extracomment>Console list column: subsystem name.</extracomment>
        <translation>系统名称</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_Account_Date">
        <extracomment>Console list column: accounting period of the start.</extracomment>
        <translation>启用会计期间</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_Native_Date">
        <extracomment>Console list column: calendar date of the start.</extracomment>
        <translation>启用自然日期</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starter">
        <extracomment>Console list column: user who started the subsystem.</extracomment>
        <translation>启用人</translation>
    </message>
    <message id="Ledra.AA.SysStart.Save">
        <extracomment>Toolbar button.</extracomment>
        <translation>保存</translation>
    </message>
    <message id="Ledra.AA.SysStart.Refresh">
        <extracomment>Toolbar button.</extracomment>
        <translation>刷新</translation>
    </message>
    <message id="Ledra.AA.SysStart.Exit">
        <extracomment>Toolbar button.</extracomment>
        <translation>退出</translation>
    </message>
    <message id="Ledra.AA.SysStart.Help">
        <extracomment>Toolbar button.</extracomment>
        <translation>帮助</translation>
    </message>
    <message id="Ledra.AA.SysStart.Select_Account">
        <extracomment>Account-set picker window caption.</extracomment>
        <translation>选择账套</translation>
    </message>
    <message id="Ledra.AA.SysStart.Sequence_Number">
        <extracomment>Picker column: row number.</extracomment>
        <translation>序号</translation>
    </message>
    <message id="Ledra.AA.SysStart.Account_Code">
        <extracomment>Picker column.</extracomment>
        <translation>账套编码</translation>
    </message>
    <message id="Ledra.AA.SysStart.Account_Name">
        <extracomment>Picker column.</extracomment>
        <translation>账套名称</translation>
    </message>
    <message id="Ledra.AA.SysStart.StartYear">
        <extracomment>Picker column.</extracomment>
        <translation>创建年</translation>
    </message>
    <message id="Ledra.AA.SysStart.StartMonth">
        <extracomment>Picker column.</extracomment>
        <translation>启用月</translation>
    </message>
    <message id="Ledra.AA.SysStart.Edition">
        <extracomment>Picker column: enterprise or group edition of the account set.</extracomment>
        <translation>账套版本</translation>
    </message>
    <message id="Ledra.AA.SysStart.Confirm">
        <extracomment>Picker button.</extracomment>
        <translation>确定</translation>
    </message>
    <message id="Ledra.AA.SysStart.Cancel">
        <extracomment>Picker button.</extracomment>
        <translation>取消</translation>
    </message>
    <message id="Ledra.AA.SysStart.No_Tempdb_Right(Param0)">
        <extracomment>{0} database login.</extracomment>
        <translation>数据库登录名{0}没有在tempdb中建表（CREATE TABLE）的权限，无法检查系统启用条件！请数据库管理员授予该权限。</translation>
    </message>
    <message id="Ledra.AA.SysStart.Permission_Denied(Param1)">
        <extracomment>{0} database login, {1} the server's message.</extracomment>
        <translation>数据库登录名{0}缺少检查系统启用条件所需的权限：{1}</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message id="Ledra.AA.SysStart.No_Login_Object">
        <extracomment>The host called without a login.</extracomment>
        <translation>没有传入Login对象！</translation>
    </message>
    <message id="Ledra.AA.SysStart.AdminAuth">
        <extracomment>The user is not an administrator.</extracomment>
        <translation>只有系统管理员才能进行系统启用操作！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Dynamic_Lib_of_ConnectDB">
        <extracomment>The database service cannot be created.</extracomment>
        <translation>无法创建数据库访问组件，请检查系统是否完整安装！</translation>
    </message>
    <message id="Ledra.AA.SysStart.DBConnectionFail_and_CheckDBConnect">
        <extracomment>The database service reports a failed connection.</extracomment>
        <translation>连接数据库失败，请检查数据库连接设置！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Find_ARModule">
        <extracomment>The receivables business object cannot be created.</extracomment>
        <translation>找不到应收款管理组件，请检查系统是否完整安装！</translation>
    </message>
    <message id="Ledra.AA.SysStart.No_Account_Info">
        <extracomment>The picker finds no account set.</extracomment>
        <translation>没有账套信息</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Get_Account_Start_Info">
        <extracomment>The account set's own start period cannot be read.</extracomment>
        <translation>无法获取账套启用信息</translation>
    </message>
    <message id="Ledra.AA.SysStart.Judge_Inputed_Data">
        <extracomment>Checking a subsystem for business data failed.</extracomment>
        <translation>判断系统是否录入数据时出错！</translation>
    </message>
    <message id="Ledra.AA.SysStart.NetError_ConnectionFail">
        <extracomment>Network failure while the list is read.</extracomment>
        <translation>网络错误，数据库连接失败！</translation>
    </message>
    <message id="Ledra.AA.SysStart.System_Started_and_Cannot_Clear">
        <extracomment>Unticking a subsystem that holds data.</extracomment>
        <translation>系统已经启用并且录入数据，不允许清除！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Code_Not_Existed">
        <extracomment>Returned as a result text for an unknown subsystem code.</extracomment>
        <translation>编码不存在！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Database_Not_Existed_and_Choose_Start_Date_Again">
        <extracomment>No account database for the start year.</extracomment>
        <translation>选择的启用日期对应的年度库不存在，请重新选择启用日期！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Maximum_Settled_Month_Error">
        <extracomment>The month-end query returned nothing.</extracomment>
        <translation>读取系统的已结账月份时出错！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Enough_Restraint_Condition ">
        <extracomment>The key ends with a blank. Start constraint of purchasing or sales not met.</extracomment>
        <translation>不满足系统启用的约束条件！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Enough_Restraint_Condition_and_Check_Receipt">
        <extracomment>Start constraint of stock not met.</extracomment>
        <translation>不满足系统启用的约束条件，请检查相关单据！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Get_Corresponding_Account_Start_Year_and_Month">
        <extracomment>No accounting period contains the picked date.</extracomment>
        <translation>无法找到对应的会计启用年和月！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Confirm_to_Start_System">
        <extracomment>Yes/No question.</extracomment>
        <translation>确实要启用当前系统吗？</translation>
    </message>
    <message id="Ledra.AA.SysStart.Confirm_to_Login_off">
        <extracomment>Yes/No question.</extracomment>
        <translation>确实要注销当前系统吗？</translation>
    </message>
    <message id="Ledra.AA.SysStart.Confirm_to_Modify_StartInfo">
        <extracomment>Yes/No question.</extracomment>
        <translation>确实要修改当前系统的启用信息吗？</translation>
    </message>
    <message id="Ledra.AA.SysStart.Select_Start_Account_Date">
        <extracomment>Save without a start period.</extracomment>
        <translation>请选择启用会计期间！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Choose_Starting">
        <extracomment>Save on a row that is not ticked.</extracomment>
        <translation>请选中启用！</translation>
    </message>
    <message id="Ledra.AA.SysStart.System_Started_and_Cannot_Modify">
        <extracomment>Save on a subsystem that holds data.</extracomment>
        <translation>系统已经启用并且录入数据不允许修改！</translation>
    </message>
    <message id="Ledra.AA.SysStart.SystemStart_Date_Greater_Account_Date">
        <extracomment>Start period before the account set's own start.</extracomment>
        <translation>系统启用会计期间必须大于等于账套启用会计期间！</translation>
    </message>
    <message id="Ledra.AA.SysStart.SystemStart_Year_Greater_Account_Year">
        <extracomment>Start year before the account set's own start year.</extracomment>
        <translation>系统启用年度必须大于等于账套启用年度！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Judge_Group_Edition_Account">
        <extracomment>The edition of the account set cannot be read.</extracomment>
        <translation>判断账套是否为集团版时出错！</translation>
    </message>
</context>
<context>
    <name>Formatted messages</name>
    <message id="Ledra.AA.SysStart.Starting_Account_YearMonth(Param3)">
        <extracomment>Console header. {0} account set code, {1} account set name, {2} start year, {3} start month.</extracomment>
        <translation>[{0}]{1} 账套启用会计期间 {2} 年{3} 月</translation>
    </message>
    <message id="Ledra.AA.SysStart.Must_Start_Firstly(Param0)">
        <extracomment>{0} subsystem that must be started first. The Chinese text starts with a blank.</extracomment>
        <translation> 必须先启用{0}！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_and_Integrated_Use(Param2)">
        <extracomment>{0}, {1}, {2} subsystems.</extracomment>
        <translation>必须启用{0}，{1}必须与{2}集成使用！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_and_Integrated_Use(Param3)">
        <extracomment>{0}, {1}, {2}, {3} subsystems.</extracomment>
        <translation>必须启用{0}，{1}必须与{2}、{3}集成使用！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_and_Integrated_Use(Param4)">
        <extracomment>{0}..{4} subsystems.</extracomment>
        <translation>必须先启用{0}和{1}，{2}必须与{3}、{4}集成使用！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starting_Month_Greater_Equal(Param1)">
        <extracomment>{0} subsystem being started, {1} other subsystem.</extracomment>
        <translation>{0}的启用月必须大于等于{1}的启用月！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starting_Month_Less_Equal(Param1)">
        <extracomment>{0} subsystem being started, {1} other subsystem.</extracomment>
        <translation>{0}的启用月必须小于等于{1}的启用月！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starting_Year_Greater_Equal(Param1)">
        <extracomment>{0} subsystem being started, {1} other subsystem.</extracomment>
        <translation>{0}的启用年必须大于等于{1}的启用年！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starting_Year_Greater(Param2)">
        <extracomment>{0} subsystem being started, {1} other subsystem, {2} the other's start year.</extracomment>
        <translation>{0}的启用年必须大于{1}的启用年:{2}年！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Starting_Month_Greater_Equal_UnSettle_Accounts(Param2)">
        <extracomment>{0} subsystem being started, {1} other subsystem, {2} the other's first open month.</extracomment>
        <translation>{0}的启用月必须大于等于{1}的未结账月:{2}月！</translation>
    </message>
    <message id="Ledra.AA.SysStart.ReSelect_StartYear">
        <extracomment>{0} other subsystem, {1} subsystem being started. The Chinese text ends with a blank.</extracomment>
        <translation>{0}在当前所选的年度里已经结帐，{1}无法在当年启动，请重新选择启用年！ </translation>
    </message>
    <message id="Ledra.AA.SysStart.Group_Edition_Account_and_Cannot_Start">
        <extracomment>{0} account set code, {1} subsystem.</extracomment>
        <translation>[{0}]账套是集团版账套，不能启用{1}！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Enterprise_Edition_Account_and_Cannot_Start">
        <extracomment>{0} account set code, {1} subsystem.</extracomment>
        <translation>[{0}]账套是企业版账套，不能启用{1}！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Started_and_Cannot_Restart">
        <extracomment>{0} the subsystem already started, {1} the subsystem being started.</extracomment>
        <translation>{0}已经启用，不能同时启用{1}！</translation>
    </message>
    <message id="Ledra.AA.SysStart.DB_Not_Ready_and_Cannot_Start">
        <extracomment>{0} subsystem.</extracomment>
        <translation>账套数据库尚未就绪，不能启用{0}！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Settled_and_Cannot_Start">
        <extracomment>{0} receivables, {1} payables, {2} subsystem being started.</extracomment>
        <translation>{0}或{1}已经结账，不能启用{2}！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Not_Enough_Restraint_Condition2">
        <extracomment>{0} subsystem.</extracomment>
        <translation>不满足{0}的启用约束条件！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Start_and_Must_Select_Date(Param1)">
        <extracomment>{0} subsystem, {1} begin date of its period.</extracomment>
        <translation>启用{0}时必须选择会计期间的第一天：{1}！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Modify_and_Must_Select_Date(Param1)">
        <extracomment>{0} subsystem, {1} begin date of its period.</extracomment>
        <translation>修改{0}的启用日期时必须选择会计期间的第一天：{1}！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Login_Off(Param3)">
        <extracomment>{0} blocking subsystem, {1} and {2} subsystem being cancelled, {3} blocking subsystem.</extracomment>
        <translation>{0}已经启用，其必须与{1}集成使用，如果确实要注销{2}，请先注销{3}！</translation>
    </message>
    <message id="Ledra.AA.SysStart.Login_Off(Param4)">
        <extracomment>{0} blocking subsystem, {1} and {2} its partners, {3} subsystem being cancelled, {4} blocking subsystem.</extracomment>
        <translation>{0}已经启用，其必须与{1}、{2}集成使用，如果确实要注销{3}，请先注销{4}！</translation>
    </message>
</context>
<context>
    <name>Host</name>
    <message id="Modora.Host.Lock_Held">
        <extracomment>{0} user holding the start-table lock, {1} their workstation, {2} when they took it.</extracomment>
        <translation>{0}（工作站 {1}）自 {2} 起正在修改系统启用，请稍后再试！</translation>
    </message>
    <message id="Modora.Host.Lock_Failed">
        <extracomment>{0} database error text.</extracomment>
        <translation>无法锁定系统启用表，不能修改：{0}</translation>
    </message>
    <message id="Modora.Host.Lock_Not_Released">
        <extracomment>{0} database error text, {1} minutes after which the lock lapses.</extracomment>
        <translation>无法释放系统启用表的锁：{0}。最迟 {1} 分钟后其他用户可以再修改系统启用。</translation>
    </message>
    <message id="Modora.Host.Sql_Error">
        <extracomment>{0} error number, {1} error description.</extracomment>
        <translation>错误 {0}：{1}</translation>
    </message>
    <message id="Modora.Host.Not_Connected">
        <extracomment>The database service was used without a connection.</extracomment>
        <translation>数据库服务没有连接到系统数据库！</translation>
    </message>
    <message id="Modora.Host.Wrong_Table">
        <extracomment>{0} table named by the caller, {1} the only table that can be written.</extracomment>
        <translation>数据库服务不能写入表 {0}，只能写入 {1}！</translation>
    </message>
    <message id="Modora.Host.Bad_Database">
        <extracomment>{0} database name given by the caller.</extracomment>
        <translation>“{0}”不是账套数据库的名称！</translation>
    </message>
    <message id="Modora.Host.Statement_Controls_Transaction">
        <extracomment>{0} index of the statement in the list, from 0.</extracomment>
        <translation>语句列表中的第 {0} 条语句会自行开始、提交或回滚事务，未写入任何内容！</translation>
    </message>
    <message id="Modora.Host.Record_Not_Xml">
        <extracomment>{0} the XML reader's description, {1} line, {2} column.</extracomment>
        <translation>变更记录不是格式正确的 XML：{0}（第 {1} 行，第 {2} 列）。</translation>
    </message>
    <message id="Modora.Host.Record_Dtd">
        <extracomment>The change record declares a document type.</extracomment>
        <translation>变更记录不能声明文档类型或实体！</translation>
    </message>
    <message id="Modora.Host.Record_Markup">
        <extracomment>{0} line, {1} column.</extracomment>
        <translation>变更记录只能包含行元素、列元素及其值（第 {0} 行，第 {1} 列）！</translation>
    </message>
    <message id="Modora.Host.Record_Attribute">
        <extracomment>{0} element name.</extracomment>
        <translation>变更记录不能带有属性（元素 {0}）！</translation>
    </message>
    <message id="Modora.Host.Record_Element">
        <extracomment>{0} element name found, {1} the row element expected.</extracomment>
        <translation>变更记录包含元素 {0}，只能写入 {1} 行！</translation>
    </message>
    <message id="Modora.Host.Record_Column">
        <extracomment>{0} column name.</extracomment>
        <translation>变更记录中的列 {0} 不允许写入！</translation>
    </message>
    <message id="Modora.Host.Record_Duplicate_Column">
        <extracomment>{0} column name.</extracomment>
        <translation>变更记录的一行中列 {0} 出现了两次！</translation>
    </message>
    <message id="Modora.Host.Record_Missing_Key">
        <extracomment>{0} key column name.</extracomment>
        <translation>变更记录的一行缺少 {0} 的值！</translation>
    </message>
    <message id="Modora.Host.Record_Bad_Value">
        <extracomment>{0} column name, {1} the value given.</extracomment>
        <translation>变更记录中 {0} 的值“{1}”无效！</translation>
    </message>
    <message id="Modora.Host.Record_Empty">
        <extracomment>The change record has no row.</extracomment>
        <translation>变更记录中没有任何行！</translation>
    </message>
    <message id="Modora.Host.DryRun_Record">
        <extracomment>Dry run: heading before the change record.</extracomment>
        <translation>变更记录（未写入）：</translation>
    </message>
    <message id="Modora.Host.DryRun_Statements">
        <extracomment>Dry run: heading before the statements; {0} account database.</extracomment>
        <translation>在 {0} 中执行的语句（未执行）：</translation>
    </message>
    <message id="Modora.Host.DryRun_ArStart">
        <extracomment>Dry run: {0} receivables start date.</extracomment>
        <translation>应收启用日期 {0}（未记录）。</translation>
    </message>
    <message id="Modora.Host.Audit_Failed">
        <extracomment>{0} database error text.</extracomment>
        <translation>无法把应收启用日期记入审计记录：{0}</translation>
    </message>
    <message id="Modora.Host.Menu_Reset">
        <extracomment>Console menu: the menu that holds the clear command.</extracomment>
        <translation>复位</translation>
    </message>
    <message id="Modora.Host.Menu_Clear">
        <extracomment>Console menu item: empties the start columns of the selected row (nothing is written).</extracomment>
        <translation>清除</translation>
    </message>
    <message id="Modora.Host.Tick_Changed_Meanwhile">
        <extracomment>Console message after a tick: another administrator changed the row since the list was read; nothing was written and the row shows the database. {0} code, {1} name, {2} what the row shows now (Tick_Now_*).</extracomment>
        <translation>{0} {1} 已被其他管理员修改，本次未写入任何内容。现在的状态：{2}。</translation>
    </message>
    <message id="Modora.Host.Tick_Now_Started">
        <extracomment>How a row is now, in Tick_Changed_Meanwhile. {0} the period it is started in.</extracomment>
        <translation>已于 {0} 启用</translation>
    </message>
    <message id="Modora.Host.Tick_Now_Not_Started">
        <extracomment>How a row is now, in Tick_Changed_Meanwhile.</extracomment>
        <translation>未启用</translation>
    </message>
    <message id="Modora.Host.Title_Question">
        <extracomment>Title of a message box that asks a yes/no question.</extracomment>
        <translation>请确认</translation>
    </message>
    <message id="Modora.Host.Button_Yes">
        <extracomment>Message box button.</extracomment>
        <translation>是(&amp;Y)</translation>
    </message>
    <message id="Modora.Host.Button_No">
        <extracomment>Message box button.</extracomment>
        <translation>否(&amp;N)</translation>
    </message>
    <message id="Modora.Host.Button_OK">
        <extracomment>Message box button.</extracomment>
        <translation>确定</translation>
    </message>
    <message id="Modora.Host.Button_Retry">
        <extracomment>Message box button.</extracomment>
        <translation>重试(&amp;R)</translation>
    </message>
    <message id="Modora.Host.Button_Cancel">
        <extracomment>Message box button.</extracomment>
        <translation>取消</translation>
    </message>
    <message id="Modora.Host.Guide_Title">
        <extracomment>Title of the help window that shows the user guide.</extracomment>
        <translation>Modora 用户指南</translation>
    </message>
    <message id="Modora.Host.Help_Missing">
        <extracomment>Help window text when the program carries no user guide.</extracomment>
        <translation>本程序没有附带用户指南。</translation>
    </message>
    <message id="Modora.Host.User_Id_Too_Long">
        <extracomment>{0} the user id, {1} its length, {2} the most the system database holds.</extracomment>
        <translation>用户编号{0}长{1}个字符，系统数据库中的用户编号最多{2}个字符！</translation>
    </message>
    <message id="Modora.Host.Not_Server_Administrator">
        <extracomment>{0} user id, {1} database login.</extracomment>
        <translation>{0}无权修改系统启用：数据库登录名{1}既不是sysadmin成员，也不是系统数据库的db_owner，且{0}不是系统管理员（admin）！</translation>
    </message>
    <message id="Modora.Host.Not_Store_Owner">
        <extracomment>{0} operating-system user, {1} data folder.</extracomment>
        <translation>{0}无权修改系统启用：只有数据目录{1}的所有者（或root）可以修改！</translation>
    </message>
    <message id="Modora.Host.Sql_Rows">
        <extracomment>{0} number of rows of a result set (modora sql).</extracomment>
        <translation>({0} 行)</translation>
    </message>
    <message id="Modora.Host.Sql_Rows_Affected">
        <extracomment>{0} number of rows a statement changed (modora sql).</extracomment>
        <translation>({0} 行受影响)</translation>
    </message>
    <message id="Modora.Host.Sql_Statement_Error">
        <extracomment>{0} the engine's own error number, {1} its text (modora sql).</extracomment>
        <translation>错误 {0}：{1}</translation>
    </message>
    <message id="Modora.Host.Sql_Batch_Failed">
        <extracomment>{0} number of the failing batch of a script, from 1; {1} the script line it starts at (modora sql).</extracomment>
        <translation>第 {0} 批语句（自第 {1} 行起）执行失败，其后的批未执行。</translation>
    </message>
    <message id="Modora.Host.Unknown_Account">
        <extracomment>{0} the account-set code a command was given.</extracomment>
        <translation>此数据库中没有账套{0}！</translation>
    </message>
    <message id="Modora.Host.Output_Failed">
        <extracomment>{0} the system's reason (standard output could not be written: a full disk, a closed pipe).</extracomment>
        <translation>无法写出输出：{0}</translation>
    </message>
    <message id="Modora.Host.Output_Lost">
        <extracomment>Standard output could not be written and the system gave no reason.</extracomment>
        <translation>无法写出输出：部分输出已丢失</translation>
    </message>
    <message id="Modora.Host.Sql_Open_Failed">
        <extracomment>{0} the driver's text (every command that opens the store).</extracomment>
        <translation>无法打开数据库：{0}</translation>
    </message>
    <message id="Modora.Host.Sql_Not_Admin">
        <extracomment>The login of modora sql is not an administrator.</extracomment>
        <translation>只有管理员才能执行 SQL 语句（--admin，或用户 admin）！</translation>
    </message>
    <message id="Modora.Host.Sql_Help">
        <extracomment>Examples under `modora sql --help`; keep commands and options as they are.</extracomment>
        <translation>语句按原样执行，不提问，也不经过控制台的规则：只有管理员
才能执行（--admin，或用户 admin；在内嵌数据库上不带 --user
时，操作系统用户即为管理员）。每个结果集显示为表格（空值
显示为 NULL），随后是行数；错误以“错误 编号：内容”输出到
标准错误。退出状态：全部语句成功为 0，有语句失败或无法打开
数据库为 1，用法错误为 2。

示例：
  modora sql &quot;select cSub_Id, cSub_Name from UA_SubSys&quot;
  modora sql --data /tmp/demo --database KLDATA_001_2005 &quot;select count(*) from GL_mend&quot;
  modora sql --json &quot;select * from UA_User&quot;
  modora sql --csv &quot;select * from UA_period&quot; &gt; periods.csv
  modora sql --file repair.sql          各批语句以只含 GO 的行分隔
  modora sql --admin --conn &quot;Driver=FreeTDS;Server=HOST;...&quot; &quot;select @@version&quot;</translation>
    </message>
    <message id="Modora.Host.Row_Started">
        <extracomment>{0} subsystem code, {1} its name, {2} the start period, {3} the start date (modora start, on success).</extracomment>
        <translation>已启用 {0} {1}，启用期间 {2}（{3}）</translation>
    </message>
    <message id="Modora.Host.Row_Cancelled">
        <extracomment>{0} subsystem code, {1} its name, {2} the period it was started in (modora cancel, on success).</extracomment>
        <translation>已取消 {0} {1} 的启用（原启用期间 {2}）</translation>
    </message>
    <message id="Modora.Host.Row_Moved">
        <extracomment>{0} subsystem code, {1} its name, {2} the former start period, {3} the new one, {4} the new start date (modora redate, on success).</extracomment>
        <translation>已将 {0} {1} 的启用期间从 {2} 改为 {3}（{4}）</translation>
    </message>
    <message id="Modora.Host.Row_Holds_Data">
        <extracomment>{0} subsystem code, {1} its name: its row is grey (modora cancel and redate refuse).</extracomment>
        <translation>{0} {1} 已有业务数据，不能取消启用，也不能修改启用日期！</translation>
    </message>
    <message id="Modora.Host.Question_Subject">
        <extracomment>{0} subsystem code, {1} its name, {2} the start period, {3} the start date; written before a question on the terminal.</extracomment>
        <translation>{0} {1}，{2}（{3}）：</translation>
    </message>
    <message id="Modora.Host.Not_Confirmed_No_Terminal">
        <extracomment>A question could not be asked: standard input is no terminal.</extracomment>
        <translation>未确认：请在终端上回答，或加 --yes</translation>
    </message>
    <message id="Modora.Host.Not_Confirmed_Declined">
        <extracomment>The user answered a question No; nothing was written.</extracomment>
        <translation>未确认：问题回答为“否”，未写入任何内容</translation>
    </message>
</context>
</TS>

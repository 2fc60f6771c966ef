// The resource keys the entry class and the shared routines show, and the
// fixed texts the older build shows in their place.
#pragma once

#include <QString>

namespace modora::entry::texts {

inline const QString kInformation = QStringLiteral("Ledra.AA.SysStart.Information");
inline const QString kNoLoginObject = QStringLiteral("Ledra.AA.SysStart.No_Login_Object");
inline const QString kAdminAuth = QStringLiteral("Ledra.AA.SysStart.AdminAuth");
inline const QString kDynamicLibOfConnectDb =
    QStringLiteral("Ledra.AA.SysStart.Dynamic_Lib_of_ConnectDB");
inline const QString kDbConnectionFail =
    QStringLiteral("Ledra.AA.SysStart.DBConnectionFail_and_CheckDBConnect");
inline const QString kNotFindArModule = QStringLiteral("Ledra.AA.SysStart.Not_Find_ARModule");

// Captions of the console list's columns, in column order.
inline const QString kSubCaptionKeys[5] = {
    QStringLiteral("Ledra.AA.SysStart.SystemCode"),
    QStringLiteral("Ledra.AA.SysStart.SystemName"),
    QStringLiteral("Ledra.AA.SysStart.Start_Account_Date"),
    QStringLiteral("Ledra.AA.SysStart.Start_Native_Date"),
    QStringLiteral("Ledra.AA.SysStart.Starter"),
};
// Captions of the account-set columns, in column order.
inline const QString kAccCaptionKeys[5] = {
    QStringLiteral("Ledra.AA.SysStart.Account_Code"),
    QStringLiteral("Ledra.AA.SysStart.Account_Name"),
    QStringLiteral("Ledra.AA.SysStart.StartYear"),
    QStringLiteral("Ledra.AA.SysStart.StartMonth"),
    QStringLiteral("Ledra.AA.SysStart.Edition"),
};

// The older build's fixed texts.
inline const QString kOlderTitle = QStringLiteral("提示信息");
inline const QString kOlderNoLoginObject = QStringLiteral("没有传入Login对象！");

}  // namespace modora::entry::texts

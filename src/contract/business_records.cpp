/*
 * Describes the business server's records and string arrays at run time. For each record a table
 * pairs its text members with the names the server knows, and the class's kClass joins that table
 * to a class name and a parent type; the arrays have no table. A member added to a record needs an
 * entry in its table too.
 */
#include "contract/business_records.h"

namespace quorvel {

namespace {

constexpr FieldInfo kClientLoginFields[] = {
    TextField<&TClientLoginRcd::aUserID>("aUserID"),
    TextField<&TClientLoginRcd::aFirmID>("aFirmID"),
    TextField<&TClientLoginRcd::aPassword>("aPassword"),
    TextField<&TClientLoginRcd::aClientVersion>("aClientVersion"),
    TextField<&TClientLoginRcd::aComputerName>("aComputerName"),
    TextField<&TClientLoginRcd::aMACAddress>("aMACAddress"),
};

constexpr FieldInfo kManagerLoginFields[] = {
    TextField<&TManagerLoginRcd::aUserID>("aUserID"),
    TextField<&TManagerLoginRcd::aPassword>("aPassword"),
};

// Names members of the base record, so one table serves both derived classes.
constexpr FieldInfo kNewWareApplyFields[] = {
    TextField<&NewWareApplyRecord::FirmID>("FirmID"),     TextField<&NewWareApplyRecord::FirmName>("FirmName"),
    TextField<&NewWareApplyRecord::LinkMan>("LinkMan"),   TextField<&NewWareApplyRecord::LinkTel>("LinkTel"),
    TextField<&NewWareApplyRecord::WareName>("WareName"),
};

}  // namespace

// constinit has the value built at compile time, so other statics can refer to it whatever their
// order of initialisation.
constinit const TypeInfo TClientLoginRcd::kClass =
    ClassInfo<TClientLoginRcd>("TClientLoginRcd", TROComplexType::kClass, kClientLoginFields);
constinit const TypeInfo TManagerLoginRcd::kClass =
    ClassInfo<TManagerLoginRcd>("TManagerLoginRcd", TROComplexType::kClass, kManagerLoginFields);
constinit const TypeInfo TClientGPNewWareApplyRcd::kClass =
    ClassInfo<TClientGPNewWareApplyRcd>("TClientGPNewWareApplyRcd", TROComplexType::kClass, kNewWareApplyFields);
constinit const TypeInfo TClientJJNewWareApplyRcd::kClass =
    ClassInfo<TClientJJNewWareApplyRcd>("TClientJJNewWareApplyRcd", TROComplexType::kClass, kNewWareApplyFields);
constinit const TypeInfo TStringArray::kClass = ClassInfo<TStringArray>("TStringArray", TROArray::kClass);
constinit const TypeInfo TBillNoListArray::kClass = ClassInfo<TBillNoListArray>("TBillNoListArray", TROArray::kClass);

}  // namespace quorvel

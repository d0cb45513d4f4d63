// The seven services of the business server's library: for each, the interface that a client calls and the proxy
// that turns a call into a request. Method and parameter names are what the server expects, letter for letter,
// however they are spelled; every method answers the response's "Result".
//
// In parameters are values (objects as pointers that may be null, and they stay the caller's); out parameters are
// variables, emptied before the call when they hold a text, a variant or an object (which is freed then); objects
// that a call returns belong to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contract/business_records.h"
#include "contract/runtime/binary_stream.h"
#include "contract/service_proxy.h"

namespace quorvel {

// The library name is a template argument of each proxy below. A string literal cannot be one, so
// it needs a named array; inline gives that array one address in the whole program, which keeps
// each proxy's base class the same type in every source file that includes this header.
inline constexpr char kBusinessServerLibrary[] = "BusinessServerLibrary";

using BinaryStreamPtr = std::unique_ptr<TROBinaryMemoryStream>;

// The login of a client and of a manager.
class IClientLoginService : public virtual IInterface {
 public:
  // Key of this service in the registration table, where it stands beside
  // TClientLoginService_Proxy. Id and proxy have to stay together: with another interface's id in
  // its place, a lookup would lead to a proxy of the wrong type.
  static constexpr TGuid kIid = TGuid::FromText("{A1F778E2-F6BC-4DFB-B842-479DFBB6C1F9}");

  // The message is called aRtnMsg here and RtnMsg in ManagerLogin. The quoted names in the proxy
  // keep that difference, so the two cannot be brought into line on this side alone.
  virtual bool Login(const TClientLoginRcd* LoginRcd, std::string& aRtnMsg) = 0;
  virtual bool ManagerLogin(const TManagerLoginRcd* LoginRcd, std::string& RtnMsg) = 0;
};

// Pattern for the proxies in this header: the constructors come from TServiceProxy, and each
// method lists its arguments by name, passes them to Call and returns its result unchanged. The
// proxies add no fields of their own, so whatever state a call uses is in the base or in the
// caller's variables.
class TClientLoginService_Proxy final : public TServiceProxy<IClientLoginService, kBusinessServerLibrary> {
 public:
  using TServiceProxy::TServiceProxy;
  // The interface's name without its leading I. It is a text of its own, so renaming the C++ class
  // or interface does not change it.
  std::string GetServiceName() const override { return "ClientLoginService"; }

  bool Login(const TClientLoginRcd* LoginRcd, std::string& aRtnMsg) override {
    // In takes a value and Out the caller's own variable, which is where the answer is put. The
    // quoted names are separate from the C++ parameters: renaming a parameter changes nothing for
    // the server, while changing the text does, and the compiler does not check that the two
    // belong together.
    return Call("Login", {In("LoginRcd", LoginRcd), Out("aRtnMsg", aRtnMsg)});
  }
  bool ManagerLogin(const TManagerLoginRcd* LoginRcd, std::string& RtnMsg) override {
    return Call("ManagerLogin", {In("LoginRcd", LoginRcd), Out("RtnMsg", RtnMsg)});
  }
};

// Queries and business commands named by a function code, and the client's log.
class IDataService : public virtual IInterface {
 public:
  static constexpr TGuid kIid = TGuid::FromText("{648BFECD-7A29-44CC-A3F5-7DA8ED8DA66B}");

  // The caller owns the stream through the unique_ptr. A stream left in aStream by an earlier
  // query is freed when the next one starts, so move it out first if it is still needed, and keep
  // no raw pointer to it.
  virtual bool QueryData(const std::string& FunctionCode, const TStringArray* aParams, BinaryStreamPtr& aStream,
                         std::string& aRtnMsg) = 0;
  // Takes the same inputs as QueryData but gives a Variant in place of a stream. aValue is emptied
  // first, so a default put there by the caller does not survive the call.
  virtual bool GetSingleValue(const std::string& FunctionCode, const TStringArray* aParams, Variant& aValue,
                              std::string& aRtnMsg) = 0;
  // aParam and aList have the same pointer type, so the compiler accepts them in either order. The
  // names also differ slightly from those of the queries: aParam has no final s, and ARtnMsg
  // begins with a capital A.
  virtual bool BusinessExecute(const std::string& FunctionCode, const TStringArray* aParam, const TStringArray* aList,
                               std::string& ARtnMsg) = 0;
  virtual bool ClientLog(const std::string& STATE, std::string& RtnMsg) = 0;
};

class TDataService_Proxy final : public TServiceProxy<IDataService, kBusinessServerLibrary> {
 public:
  using TServiceProxy::TServiceProxy;
  std::string GetServiceName() const override { return "DataService"; }

  bool QueryData(const std::string& FunctionCode, const TStringArray* aParams, BinaryStreamPtr& aStream,
                 std::string& aRtnMsg) override {
    return Call("QueryData", {In("FunctionCode", FunctionCode), In("aParams", aParams), Out("aStream", aStream),
                              Out("aRtnMsg", aRtnMsg)});
  }
  bool GetSingleValue(const std::string& FunctionCode, const TStringArray* aParams, Variant& aValue,
                      std::string& aRtnMsg) override {
    // Out gets a Variant here and a stream pointer in QueryData; beside the name, the variable's
    // C++ type is all that tells it what kind of value to expect.
    return Call("GetSingleValue", {In("FunctionCode", FunctionCode), In("aParams", aParams), Out("aValue", aValue),
                                   Out("aRtnMsg", aRtnMsg)});
  }
  bool BusinessExecute(const std::string& FunctionCode, const TStringArray* aParam, const TStringArray* aList,
                       std::string& ARtnMsg) override {
    // A caller with nothing for one of the lists passes null, and the argument is still listed:
    // the call has a fixed shape of three inputs and one output.
    return Call("BusinessExecute",
                {In("FunctionCode", FunctionCode), In("aParam", aParam), In("aList", aList), Out("ARtnMsg", ARtnMsg)});
  }
  bool ClientLog(const std::string& STATE, std::string& RtnMsg) override {
    return Call("ClientLog", {In("STATE", STATE), Out("RtnMsg", RtnMsg)});
  }
};

// Bill selection, applications on bill lists, ware and depot lists, message confirmation, and the operations on an
// item named by a date and a number.
class IJQService : public virtual IInterface {
 public:
  static constexpr TGuid kIid = TGuid::FromText("{2768AB98-4607-401D-9B2F-67ECEE020AEE}");

  // AllNum is an int32_t, which is not among the kinds emptied before a call. Give it a starting
  // value such as 0: if a variable still holds 12 from earlier use and the call ends without
  // writing it, the caller reads 12 as if it were the answer.
  virtual bool Select_CDApply(const TStringArray* BillList, int32_t& AllNum, std::string& RtnMsg) = 0;
  // The list comes first and WaterID second; the GP methods that take both have WaterID first.
  virtual bool Select_CDSetRPT(const TStringArray* BillList, const std::string& WaterID, std::string& RtnMsg) = 0;
  // Takes a WaterID like Select_CDSetRPT, but no bill list, so single bills cannot be named here.
  virtual bool UnSelect_CDSetRPT(const std::string& WaterID, std::string& RtnMsg) = 0;
  // Three ids of the same type in a row. If a caller exchanges two of them, the call compiles and
  // each value goes out under the other's name.
  virtual bool Select_DepotID(const std::string& DepotID, const std::string& WareID, const std::string& BrandID,
                              std::string& RtnMsg) = 0;
  // Has the same signature as JCDM_Apply. The method name in the request is the sole difference,
  // so a mistaken choice between the two shows neither at compile time nor in the arguments.
  virtual bool CDDM_Apply(const TStringArray* BillList, std::string& RtnMsg) = 0;
  virtual bool JCDM_Apply(const TStringArray* BillList, std::string& RtnMsg) = 0;
  // Both lists go out and come back, in the same variables.
  virtual bool GetWareAndDepotInfo(std::unique_ptr<TStringArray>& WareList,
                                   std::unique_ptr<TStringArray>& DepotList) = 0;
  virtual bool MsgAwakeConfirm(const TStringArray* SeqIDList, std::string& RtnMsg) = 0;
  // Date and number are called WSetDate and WSetNo here and in ConferSet_Apply, but SetDate and
  // SetNo in Set_Affirm and Invoic_Affirm. An argument list copied from one method to another
  // needs those names changed.
  virtual bool PayMent_Apply(const std::string& WSetDate, const std::string& WSetNo, const std::string& TRADETYPE,
                             std::string& RtnMsg) = 0;
  // XYNum is a whole number. A fractional argument is cut by the C++ conversion before In sees it,
  // so 2.9 goes out as 2.
  virtual bool ConferSet_Apply(const std::string& WSetDate, const std::string& WSetNo, int32_t XYNum,
                               const std::string& OppFirmID, const std::string& Memo, std::string& RtnMsg) = 0;
  // SetNum is a Currency here but an int32_t in GP_PayMent_Apply, and the Set_Affirm of IJJService
  // has no such parameter, so code that serves several services cannot reuse one argument list.
  virtual bool Set_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& ConfirmItem,
                          const std::string& DissentContent, const std::string& TRADETYPE, Currency SetNum,
                          std::string& RtnMsg) = 0;
  virtual bool Invoic_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& ConfirmItem,
                             double SSInvoceMoney, const std::string& TRADETYPE, std::string& RtnMsg) = 0;
};

class TJQService_Proxy final : public TServiceProxy<IJQService, kBusinessServerLibrary> {
 public:
  using TServiceProxy::TServiceProxy;
  std::string GetServiceName() const override { return "JQService"; }

  bool Select_CDApply(const TStringArray* BillList, int32_t& AllNum, std::string& RtnMsg) override {
    return Call("Select_CDApply", {In("BillList", BillList), Out("AllNum", AllNum), Out("RtnMsg", RtnMsg)});
  }
  bool Select_CDSetRPT(const TStringArray* BillList, const std::string& WaterID, std::string& RtnMsg) override {
    return Call("Select_CDSetRPT", {In("BillList", BillList), In("WaterID", WaterID), Out("RtnMsg", RtnMsg)});
  }
  bool UnSelect_CDSetRPT(const std::string& WaterID, std::string& RtnMsg) override {
    return Call("UnSelect_CDSetRPT", {In("WaterID", WaterID), Out("RtnMsg", RtnMsg)});
  }
  bool Select_DepotID(const std::string& DepotID, const std::string& WareID, const std::string& BrandID,
                      std::string& RtnMsg) override {
    return Call("Select_DepotID",
                {In("DepotID", DepotID), In("WareID", WareID), In("BrandID", BrandID), Out("RtnMsg", RtnMsg)});
  }
  bool CDDM_Apply(const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("CDDM_Apply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool JCDM_Apply(const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("JCDM_Apply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  // Var marks an argument that is both sent and received. The lists are references to unique_ptr
  // because the response may put another object in place of the one sent; a raw pointer taken from
  // either list before the call may then dangle. There is no message parameter, so after false the
  // caller has no text to show.
  bool GetWareAndDepotInfo(std::unique_ptr<TStringArray>& WareList, std::unique_ptr<TStringArray>& DepotList) override {
    return Call("GetWareAndDepotInfo", {Var("WareList", WareList), Var("DepotList", DepotList)});
  }
  bool MsgAwakeConfirm(const TStringArray* SeqIDList, std::string& RtnMsg) override {
    return Call("MsgAwakeConfirm", {In("SeqIDList", SeqIDList), Out("RtnMsg", RtnMsg)});
  }
  bool PayMent_Apply(const std::string& WSetDate, const std::string& WSetNo, const std::string& TRADETYPE,
                     std::string& RtnMsg) override {
    return Call("PayMent_Apply",
                {In("WSetDate", WSetDate), In("WSetNo", WSetNo), In("TRADETYPE", TRADETYPE), Out("RtnMsg", RtnMsg)});
  }
  bool ConferSet_Apply(const std::string& WSetDate, const std::string& WSetNo, int32_t XYNum,
                       const std::string& OppFirmID, const std::string& Memo, std::string& RtnMsg) override {
    // In gets just a name and a value, so the C++ type decides how an argument is described: XYNum
    // goes in as an int32_t among four texts. Changing a parameter's type therefore changes the
    // request as well.
    return Call("ConferSet_Apply", {In("WSetDate", WSetDate), In("WSetNo", WSetNo), In("XYNum", XYNum),
                                    In("OppFirmID", OppFirmID), In("Memo", Memo), Out("RtnMsg", RtnMsg)});
  }
  bool Set_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& ConfirmItem,
                  const std::string& DissentContent, const std::string& TRADETYPE, Currency SetNum,
                  std::string& RtnMsg) override {
    return Call("Set_Affirm", {In("SetDate", SetDate), In("SetNo", SetNo), In("ConfirmItem", ConfirmItem),
                               In("DissentContent", DissentContent), In("TRADETYPE", TRADETYPE), In("SetNum", SetNum),
                               Out("RtnMsg", RtnMsg)});
  }
  bool Invoic_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& ConfirmItem,
                     double SSInvoceMoney, const std::string& TRADETYPE, std::string& RtnMsg) override {
    // No rounding is done here: SSInvoceMoney is handed on as the double it is, so a caller that
    // needs two decimals rounds first.
    return Call("Invoic_Affirm",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("ConfirmItem", ConfirmItem),
                 In("SSInvoceMoney", SSInvoceMoney), In("TRADETYPE", TRADETYPE), Out("RtnMsg", RtnMsg)});
  }
};

// Applications on depot enrolments. The two split methods are spelled "Deopt" on the server.
class ICDService : public virtual IInterface {
 public:
  static constexpr TGuid kIid = TGuid::FromText("{CE68E325-FE02-47F0-9C69-2D9DBFF68B09}");

  // Five methods of this interface have the shape of one bill list in and one message out, and
  // differ in name alone: this one, its Loss and Mail variants, CD_ImpawnApply and CD_DepotMerge.
  virtual bool CD_DepotEnrolApply(const TStringArray* BillList, std::string& RtnMsg) = 0;
  virtual bool CD_DepotEnrolLossApply(const TStringArray* BillList, std::string& RtnMsg) = 0;
  virtual bool CD_DepotEnrolMailApply(const TStringArray* BillList, std::string& RtnMsg) = 0;
  // Works on the one bill named by BillID, so several bills need several calls. Num is a double,
  // and a whole number such as 3 becomes 3.0 without loss. CD_DeoptSplitUnit has the same
  // signature, so the arguments do not tell the two apart.
  virtual bool CD_DeoptSplit(const std::string& BillID, double Num, std::string& RtnMsg) = 0;
  virtual bool CD_DeoptSplitUnit(const std::string& BillID, double Num, std::string& RtnMsg) = 0;
  virtual bool CD_ImpawnApply(const TStringArray* BillList, std::string& RtnMsg) = 0;
  virtual bool CD_DepotMerge(const TStringArray* BillList, std::string& RtnMsg) = 0;
};

class TCDService_Proxy final : public TServiceProxy<ICDService, kBusinessServerLibrary> {
 public:
  using TServiceProxy::TServiceProxy;
  std::string GetServiceName() const override { return "CDService"; }

  bool CD_DepotEnrolApply(const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("CD_DepotEnrolApply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool CD_DepotEnrolLossApply(const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("CD_DepotEnrolLossApply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool CD_DepotEnrolMailApply(const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("CD_DepotEnrolMailApply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool CD_DeoptSplit(const std::string& BillID, double Num, std::string& RtnMsg) override {
    return Call("CD_DeoptSplit", {In("BillID", BillID), In("Num", Num), Out("RtnMsg", RtnMsg)});
  }
  bool CD_DeoptSplitUnit(const std::string& BillID, double Num, std::string& RtnMsg) override {
    return Call("CD_DeoptSplitUnit", {In("BillID", BillID), In("Num", Num), Out("RtnMsg", RtnMsg)});
  }
  bool CD_ImpawnApply(const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("CD_ImpawnApply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool CD_DepotMerge(const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("CD_DepotMerge", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
};

// A new ware, applications on bill lists in three pairs, and the operations on an item named by a date, a number
// and a ware.
class IGPService : public virtual IInterface {
 public:
  static constexpr TGuid kIid = TGuid::FromText("{060BBB02-EE27-4C9D-AD0A-0AE2E5EF3865}");

  // The inputs are loose texts, not a TClientGPNewWareApplyRcd. The ware's name travels as
  // NewWareName, although the record calls that field WareName.
  virtual bool GP_NewWareApply(const std::string& LinkMan, const std::string& LinkTel, const std::string& NewWareName,
                               std::string& RtnMsg) = 0;
  virtual bool GP_CDGPApplyEx(const std::string& WaterID, const TStringArray* BillList, std::string& RtnMsg) = 0;
  // CANCELNUM is a text in spite of its name, so a caller with a number formats it first, and
  // nothing here tests that it reads as one. GP_CDJCGPZD takes the same three inputs in the same
  // order.
  virtual bool GP_CDJCGPEx(const std::string& WaterID, const std::string& CANCELNUM, const TStringArray* BillList,
                           std::string& RtnMsg) = 0;
  virtual bool GP_CDGPApplyZD(const std::string& WaterID, const TStringArray* BillList, std::string& RtnMsg) = 0;
  virtual bool GP_CDJCGPZD(const std::string& WaterID, const std::string& CANCELNUM, const TStringArray* BillList,
                           std::string& RtnMsg) = 0;
  virtual bool GP_CDGPApply(const TStringArray* BillList, std::string& RtnMsg) = 0;
  // This form has neither WaterID nor CANCELNUM; a caller that has to pass them needs the Ex or
  // the ZD method.
  virtual bool GP_CDJCGP(const TStringArray* BillList, std::string& RtnMsg) = 0;
  // SetNum and PayMoney are neighbours, and C++ converts each to the other's type. If 12 and 99.5
  // are meant but passed the wrong way round, the call still compiles and sends SetNum 99 and
  // PayMoney 12.0.
  virtual bool GP_PayMent_Apply(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                                const std::string& TRADETYPE, int32_t SetNum, double PayMoney, std::string& RtnMsg) = 0;
  // "SSInvoceMoney" travels as a text here.
  virtual bool GP_Invoic_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                                const std::string& ConfirmItem, double YSInvoceMoney, const std::string& SSInvoceMoney,
                                std::string& RtnMsg) = 0;
  // Names the item by date, number and WareID and has no TRADETYPE or SetNum, unlike the
  // Set_Affirm of IJQService. Its parameters match those of the Set_Affirm of IJJService.
  virtual bool GP_Set_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                             const std::string& ConfirmItem, const std::string& DissentContent,
                             std::string& RtnMsg) = 0;
};

class TGPService_Proxy final : public TServiceProxy<IGPService, kBusinessServerLibrary> {
 public:
  using TServiceProxy::TServiceProxy;
  std::string GetServiceName() const override { return "GPService"; }

  bool GP_NewWareApply(const std::string& LinkMan, const std::string& LinkTel, const std::string& NewWareName,
                       std::string& RtnMsg) override {
    return Call("GP_NewWareApply", {In("LinkMan", LinkMan), In("LinkTel", LinkTel), In("NewWareName", NewWareName),
                                    Out("RtnMsg", RtnMsg)});
  }
  bool GP_CDGPApplyEx(const std::string& WaterID, const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("GP_CDGPApplyEx", {In("WaterID", WaterID), In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool GP_CDJCGPEx(const std::string& WaterID, const std::string& CANCELNUM, const TStringArray* BillList,
                   std::string& RtnMsg) override {
    return Call("GP_CDJCGPEx",
                {In("WaterID", WaterID), In("CANCELNUM", CANCELNUM), In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool GP_CDGPApplyZD(const std::string& WaterID, const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("GP_CDGPApplyZD", {In("WaterID", WaterID), In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool GP_CDJCGPZD(const std::string& WaterID, const std::string& CANCELNUM, const TStringArray* BillList,
                   std::string& RtnMsg) override {
    return Call("GP_CDJCGPZD",
                {In("WaterID", WaterID), In("CANCELNUM", CANCELNUM), In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool GP_CDGPApply(const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("GP_CDGPApply", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool GP_CDJCGP(const TStringArray* BillList, std::string& RtnMsg) override {
    return Call("GP_CDJCGP", {In("BillList", BillList), Out("RtnMsg", RtnMsg)});
  }
  bool GP_PayMent_Apply(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                        const std::string& TRADETYPE, int32_t SetNum, double PayMoney, std::string& RtnMsg) override {
    return Call("GP_PayMent_Apply",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("WareID", WareID), In("TRADETYPE", TRADETYPE),
                 In("SetNum", SetNum), In("PayMoney", PayMoney), Out("RtnMsg", RtnMsg)});
  }
  bool GP_Invoic_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                        const std::string& ConfirmItem, double YSInvoceMoney, const std::string& SSInvoceMoney,
                        std::string& RtnMsg) override {
    // The two amounts reach In as different kinds: YSInvoceMoney as a double, SSInvoceMoney as the
    // caller's text. The digits and decimal mark of the second are therefore whatever the caller
    // wrote.
    return Call("GP_Invoic_Affirm",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("WareID", WareID), In("ConfirmItem", ConfirmItem),
                 In("YSInvoceMoney", YSInvoceMoney), In("SSInvoceMoney", SSInvoceMoney), Out("RtnMsg", RtnMsg)});
  }
  bool GP_Set_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                     const std::string& ConfirmItem, const std::string& DissentContent, std::string& RtnMsg) override {
    // DissentContent is listed whatever ConfirmItem says; no argument is left out for one answer
    // or the other.
    return Call("GP_Set_Affirm",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("WareID", WareID), In("ConfirmItem", ConfirmItem),
                 In("DissentContent", DissentContent), Out("RtnMsg", RtnMsg)});
  }
};

// A new ware, the client applications that describe a ware in detail, a consignment, and the operations on an item
// named by a date, a number and a ware. The seventh method has no "JJ_" prefix on the server.
class IJJService : public virtual IInterface {
 public:
  static constexpr TGuid kIid = TGuid::FromText("{9CD2958F-296E-4076-BBD8-EFAFE653AABC}");

  virtual bool JJ_NewWareApply(const std::string& LinkMan, const std::string& LinkTel, const std::string& NewWareName,
                               std::string& RtnMsg) = 0;
  // Of the seventeen inputs only Num, the seventh, is not a text. Six texts stand before it and
  // ten after it, and within each run the compiler notices no exchange, so a call has to be
  // compared with this list name by name.
  virtual bool JJ_ClientApply(const std::string& RegDate, const std::string& SectType, const std::string& Grantor,
                              const std::string& GrantorTel, const std::string& HaveFlag,
                              const std::string& JJWareKindName, int32_t Num, const std::string& Model,
                              const std::string& MakeDate, const std::string& MakeArea, const std::string& Factory,
                              const std::string& Brand, const std::string& Hourse, const std::string& SDate,
                              const std::string& DiffRange, const std::string& Memo, const std::string& Attrib,
                              std::string& RtnMsg) = 0;
  // The same as JJ_ClientApply, with six price terms before "Attrib".
  virtual bool JJ_ClientApplyEx(const std::string& RegDate, const std::string& SectType, const std::string& Grantor,
                                const std::string& GrantorTel, const std::string& HaveFlag,
                                const std::string& JJWareKindName, int32_t Num, const std::string& Model,
                                const std::string& MakeDate, const std::string& MakeArea, const std::string& Factory,
                                const std::string& Brand, const std::string& Hourse, const std::string& SDate,
                                const std::string& DiffRange, const std::string& Memo, double OpenPrice, double UDRange,
                                double RtnPrice, double HighPrice, double OnceNum, const std::string& OverPriceFlag,
                                const std::string& Attrib, std::string& RtnMsg) = 0;
  virtual bool JJ_ConsignJD(const std::string& ReqDate, const std::string& WaterID, const TStringArray* BillList,
                            const std::string& PAYBILLFLAG, std::string& RtnMsg) = 0;
  // SectType to HaveFlag are the same four texts, in the same order, as the second to fifth inputs
  // of JJ_ClientApply. The first is a WareID in place of RegDate, and as both are texts, a date
  // passed here by habit compiles.
  virtual bool JJ_JJMenApply(const std::string& WareID, const std::string& SectType, const std::string& Grantor,
                             const std::string& GrantorTel, const std::string& HaveFlag, std::string& RtnMsg) = 0;
  // Both amounts travel as numbers here.
  virtual bool JJ_ConferSet_Apply(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                                  const std::string& ConfirmItem, double YSInvoceMoney, double SSInvoceMoney,
                                  std::string& RtnMsg) = 0;
  // Shares its name with a method of IJQService but takes other parameters. The two stay apart
  // because each proxy gives its own service name, JJService here and JQService there.
  virtual bool Set_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                          const std::string& ConfirmItem, const std::string& DissentContent, std::string& RtnMsg) = 0;
};

class TJJService_Proxy final : public TServiceProxy<IJJService, kBusinessServerLibrary> {
 public:
  using TServiceProxy::TServiceProxy;
  std::string GetServiceName() const override { return "JJService"; }

  bool JJ_NewWareApply(const std::string& LinkMan, const std::string& LinkTel, const std::string& NewWareName,
                       std::string& RtnMsg) override {
    return Call("JJ_NewWareApply", {In("LinkMan", LinkMan), In("LinkTel", LinkTel), In("NewWareName", NewWareName),
                                    Out("RtnMsg", RtnMsg)});
  }
  bool JJ_ClientApply(const std::string& RegDate, const std::string& SectType, const std::string& Grantor,
                      const std::string& GrantorTel, const std::string& HaveFlag, const std::string& JJWareKindName,
                      int32_t Num, const std::string& Model, const std::string& MakeDate, const std::string& MakeArea,
                      const std::string& Factory, const std::string& Brand, const std::string& Hourse,
                      const std::string& SDate, const std::string& DiffRange, const std::string& Memo,
                      const std::string& Attrib, std::string& RtnMsg) override {
    // The entries follow the signature. A new parameter needs a place in the interface, in this
    // override and in this list; if it is left out of the list, the code still compiles but the
    // value is not sent.
    return Call("JJ_ClientApply",
                {In("RegDate", RegDate), In("SectType", SectType), In("Grantor", Grantor), In("GrantorTel", GrantorTel),
                 In("HaveFlag", HaveFlag), In("JJWareKindName", JJWareKindName), In("Num", Num), In("Model", Model),
                 In("MakeDate", MakeDate), In("MakeArea", MakeArea), In("Factory", Factory), In("Brand", Brand),
                 In("Hourse", Hourse), In("SDate", SDate), In("DiffRange", DiffRange), In("Memo", Memo),
                 In("Attrib", Attrib), Out("RtnMsg", RtnMsg)});
  }
  // Has 23 inputs: the first 16 of JJ_ClientApply up to Memo, then five doubles and the text
  // OverPriceFlag, then Attrib. A JJ_ClientApply call cannot be extended by adding values at its
  // end, because Attrib has to stay the last input.
  bool JJ_ClientApplyEx(const std::string& RegDate, const std::string& SectType, const std::string& Grantor,
                        const std::string& GrantorTel, const std::string& HaveFlag, const std::string& JJWareKindName,
                        int32_t Num, const std::string& Model, const std::string& MakeDate, const std::string& MakeArea,
                        const std::string& Factory, const std::string& Brand, const std::string& Hourse,
                        const std::string& SDate, const std::string& DiffRange, const std::string& Memo,
                        double OpenPrice, double UDRange, double RtnPrice, double HighPrice, double OnceNum,
                        const std::string& OverPriceFlag, const std::string& Attrib, std::string& RtnMsg) override {
    // RtnPrice is an input in spite of its first three letters; of the 24 entries only RtnMsg
    // comes back. OnceNum is a double while Num is an int32_t, so a fraction survives in the first
    // and is cut in the second.
    return Call("JJ_ClientApplyEx", {In("RegDate", RegDate),
                                     In("SectType", SectType),
                                     In("Grantor", Grantor),
                                     In("GrantorTel", GrantorTel),
                                     In("HaveFlag", HaveFlag),
                                     In("JJWareKindName", JJWareKindName),
                                     In("Num", Num),
                                     In("Model", Model),
                                     In("MakeDate", MakeDate),
                                     In("MakeArea", MakeArea),
                                     In("Factory", Factory),
                                     In("Brand", Brand),
                                     In("Hourse", Hourse),
                                     In("SDate", SDate),
                                     In("DiffRange", DiffRange),
                                     In("Memo", Memo),
                                     In("OpenPrice", OpenPrice),
                                     In("UDRange", UDRange),
                                     In("RtnPrice", RtnPrice),
                                     In("HighPrice", HighPrice),
                                     In("OnceNum", OnceNum),
                                     In("OverPriceFlag", OverPriceFlag),
                                     In("Attrib", Attrib),
                                     Out("RtnMsg", RtnMsg)});
  }
  bool JJ_ConsignJD(const std::string& ReqDate, const std::string& WaterID, const TStringArray* BillList,
                    const std::string& PAYBILLFLAG, std::string& RtnMsg) override {
    return Call("JJ_ConsignJD", {In("ReqDate", ReqDate), In("WaterID", WaterID), In("BillList", BillList),
                                 In("PAYBILLFLAG", PAYBILLFLAG), Out("RtnMsg", RtnMsg)});
  }
  bool JJ_JJMenApply(const std::string& WareID, const std::string& SectType, const std::string& Grantor,
                     const std::string& GrantorTel, const std::string& HaveFlag, std::string& RtnMsg) override {
    return Call("JJ_JJMenApply", {In("WareID", WareID), In("SectType", SectType), In("Grantor", Grantor),
                                  In("GrantorTel", GrantorTel), In("HaveFlag", HaveFlag), Out("RtnMsg", RtnMsg)});
  }
  bool JJ_ConferSet_Apply(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                          const std::string& ConfirmItem, double YSInvoceMoney, double SSInvoceMoney,
                          std::string& RtnMsg) override {
    // Both amounts are doubles side by side, so an exchange of the two compiles. The other inputs
    // are those of GP_Invoic_Affirm, where SSInvoceMoney is a text.
    return Call("JJ_ConferSet_Apply",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("WareID", WareID), In("ConfirmItem", ConfirmItem),
                 In("YSInvoceMoney", YSInvoceMoney), In("SSInvoceMoney", SSInvoceMoney), Out("RtnMsg", RtnMsg)});
  }
  bool Set_Affirm(const std::string& SetDate, const std::string& SetNo, const std::string& WareID,
                  const std::string& ConfirmItem, const std::string& DissentContent, std::string& RtnMsg) override {
    return Call("Set_Affirm",
                {In("SetDate", SetDate), In("SetNo", SetNo), In("WareID", WareID), In("ConfirmItem", ConfirmItem),
                 In("DissentContent", DissentContent), Out("RtnMsg", RtnMsg)});
  }
};

// Uploads and downloads of files by name, and the image of a file at a width and height.
class IFileService : public virtual IInterface {
 public:
  static constexpr TGuid kIid = TGuid::FromText("{42228AB6-5834-4BAF-8BFF-6D731436FD9A}");

  // The response carries "Result" only.
  virtual bool UpLoadFile(const std::string& AFileName, const TROBinaryMemoryStream* AFileStream) = 0;
  // The message is called ARtnStr in this interface and comes before the stream, the reverse of
  // QueryData. A stream already in AFileStream is freed before the request, so after a failed call
  // the earlier file is gone as well.
  virtual bool DownLoadFile(const std::string& AFileName, std::string& ARtnStr, BinaryStreamPtr& AFileStream) = 0;
  // Width comes before height and both are int32_t: 160 and 120 passed the wrong way round ask for
  // an image 120 wide and 160 high.
  virtual bool DownMinImage(const std::string& AFileName, int32_t AWidth, int32_t AHeight, std::string& ARtnStr,
                            BinaryStreamPtr& AFileStream) = 0;
};

class TFileService_Proxy final : public TServiceProxy<IFileService, kBusinessServerLibrary> {
 public:
  using TServiceProxy::TServiceProxy;
  std::string GetServiceName() const override { return "FileService"; }

  // The stream is a raw const pointer, so a caller holding a BinaryStreamPtr passes its get() and
  // keeps the object alive until the call returns. With no message parameter, the bool is all
  // there is to report a failure.
  bool UpLoadFile(const std::string& AFileName, const TROBinaryMemoryStream* AFileStream) override {
    return Call("UpLoadFile", {In("AFileName", AFileName), In("AFileStream", AFileStream)});
  }
  bool DownLoadFile(const std::string& AFileName, std::string& ARtnStr, BinaryStreamPtr& AFileStream) override {
    return Call("DownLoadFile", {In("AFileName", AFileName), Out("ARtnStr", ARtnStr), Out("AFileStream", AFileStream)});
  }
  bool DownMinImage(const std::string& AFileName, int32_t AWidth, int32_t AHeight, std::string& ARtnStr,
                    BinaryStreamPtr& AFileStream) override {
    // Both sizes are sent as given, and no proportion is worked out here: for a picture of 800 by
    // 600 wanted 200 wide, the caller itself arrives at the matching height of 150.
    return Call("DownMinImage", {In("AFileName", AFileName), In("AWidth", AWidth), In("AHeight", AHeight),
                                 Out("ARtnStr", ARtnStr), Out("AFileStream", AFileStream)});
  }
};

// Registers the library's record and array classes and its seven proxies; at most once while the module is loaded.
void RegisterBusinessContract();
// Removes them again; at most once.
void UnregisterBusinessContract();

}  // namespace quorvel

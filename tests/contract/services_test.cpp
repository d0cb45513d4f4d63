// Every method of the eight services, called through its proxy against a recording message. The expected lines
// are written out from the servers' interface descriptions: library, interface, method, and each parameter's name
// and type in order. Texts, lists and streams are passed holding their parameter's own name, so a value that
// reaches the wrong name shows up as "NAME:TYPE=VALUE".
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "contract/business_services.h"
#include "contract/financing_library.h"
#include "recording.h"

namespace quorvel {
namespace {

// Everything one call needs: the recorder, a proxy for each service, the out variables and the
// inputs that are passed by pointer. The recorder has to stay the first member, because members
// are initialised in declaration order and each proxy is built on it. Destruction runs the other
// way round, so the proxies are gone before the recorder they refer to.
struct Proxies {
  RecordingMessage message;
  // The one recorder fills both arguments of CreateProxy, here and for the other services, so
  // whatever a proxy does with either of them ends up in the same list of steps.
  InterfacePtr<IClientLoginService> login = CreateProxy<TClientLoginService_Proxy>(message, message);
  InterfacePtr<IDataService> data = CreateProxy<TDataService_Proxy>(message, message);
  InterfacePtr<IFileService> file = CreateProxy<TFileService_Proxy>(message, message);
  InterfacePtr<IJQService> jq = CreateProxy<TJQService_Proxy>(message, message);
  InterfacePtr<ICDService> cd = CreateProxy<TCDService_Proxy>(message, message);
  InterfacePtr<IGPService> gp = CreateProxy<TGPService_Proxy>(message, message);
  InterfacePtr<IJJService> jj = CreateProxy<TJJService_Proxy>(message, message);
  InterfacePtr<IRzService> rz = CreateProxy<TRzService_Proxy>(message, message);

  // The out variables, holding what a call must not leave in them.
  std::string text = "stale";
  // Only Select_CDApply takes this variable, for its AllNum.
  int32_t integer = -1;
  // Only GetSingleValue takes this one, for its aValue.
  Variant variant = "stale";
  // QueryData, DownLoadFile and DownMinImage take the stream as an out parameter. It starts as an
  // existing object rather than null, so those calls also meet a variable that already owns
  // something.
  BinaryStreamPtr stream = std::make_unique<TROBinaryMemoryStream>("stale");
  // GetWareAndDepotInfo both sends and receives the two lists, which is why WareList and DepotList
  // stand on both sides of the arrow in its expected line. They therefore start with their own
  // parameter names as content instead of "stale".
  std::unique_ptr<TStringArray> ware_list = NamedList("WareList");
  std::unique_ptr<TStringArray> depot_list = NamedList("DepotList");

  // A deque leaves its existing elements where they are when one is added at the end.
  // BusinessExecute calls List twice within one argument list, and with a vector the second call
  // could move the first list away from under the pointer already returned.
  std::deque<TStringArray> lists;
  // Both records are passed by address, so they live here as members and stay valid for the whole
  // call.
  TClientLoginRcd client;
  TManagerLoginRcd manager;
  // The input stream of UpLoadFile, holding that parameter's name. It is a plain member passed by
  // address, so this object keeps owning it, unlike the out stream above, which is a smart
  // pointer.
  TROBinaryMemoryStream upload{"AFileStream"};

  // Each field holds its own name, so a correct record prints as aUserID=aUserID and so on. If the
  // proxy wrote two fields in the wrong order or under each other's names, the pair would no
  // longer match. A field added to a record needs a line here and an entry in the expected text.
  Proxies() {
    client.aUserID = "aUserID";
    client.aFirmID = "aFirmID";
    client.aPassword = "aPassword";
    client.aClientVersion = "aClientVersion";
    client.aComputerName = "aComputerName";
    client.aMACAddress = "aMACAddress";
    manager.aUserID = "aUserID";
    manager.aPassword = "aPassword";
  }

  // Builds a list whose single item is the given name. It is static because it uses no member, and
  // the initialisers of ware_list and depot_list call it while the object is still under
  // construction.
  static std::unique_ptr<TStringArray> NamedList(const std::string& name) {
    auto list = std::make_unique<TStringArray>();
    // The list has to have an item 0 before SetItems can write to it.
    list->Resize(1);
    list->SetItems(0, name);
    return list;
  }
  // Stores a copy in the deque and returns its address. The caller does not own the list; the
  // pointer is good for as long as this Proxies object exists, so a row can use it directly as an
  // argument.
  const TStringArray* List(const std::string& name) { return &lists.emplace_back(*NamedList(name)); }
};

// One row of the table: the summary the recorder must end up with, and the call that produces it.
// The call receives the Proxies as a parameter instead of capturing one, so the rows can be built
// once and each be run against a new object.
struct MethodCase {
  // The complete summary, compared as a whole, so a missing, extra or misplaced parameter fails
  // the row just as a wrong type does. Long lines are split into adjacent literals, which the
  // language joins without adding anything; the blank between two parameters has to be written
  // inside one of them.
  const char* expected;
  // Returns what the proxy method returned, which the test requires to be true.
  std::function<bool(Proxies&)> call;
};

// The rows are grouped by service in the order of the proxies above. A text whose value equals its
// parameter name prints as name and type only, while numbers always show their value: DownMinImage
// is called with 640 and 480 and has to print AWidth:Integer=640, AHeight:Integer=480. Numbers
// within one call differ from each other, so swapping two of them shows. Nothing compares the
// table with the interfaces, so a method added to a service is tested only once it has a row here.
const MethodCase kMethods[] = {
    {"BusinessServerLibrary ClientLoginService.Login(LoginRcd:TClientLoginRcd={Announce TClientLoginRcd; "
     "aUserID=aUserID; aFirmID=aFirmID; aPassword=aPassword; aClientVersion=aClientVersion; "
     "aComputerName=aComputerName; aMACAddress=aMACAddress}) -> Result:Boolean, aRtnMsg:String",
     [](Proxies& p) { return p.login->Login(&p.client, p.text); }},
    {"BusinessServerLibrary ClientLoginService.ManagerLogin(LoginRcd:TManagerLoginRcd={Announce TManagerLoginRcd; "
     "aUserID=aUserID; aPassword=aPassword}) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.login->ManagerLogin(&p.manager, p.text); }},

    {"BusinessServerLibrary DataService.QueryData(FunctionCode:String, aParams:TStringArray) -> Result:Boolean, "
     "aStream:TROBinaryMemoryStream, aRtnMsg:String",
     [](Proxies& p) { return p.data->QueryData("FunctionCode", p.List("aParams"), p.stream, p.text); }},
    {"BusinessServerLibrary DataService.GetSingleValue(FunctionCode:String, aParams:TStringArray) -> Result:Boolean, "
     "aValue:Variant, aRtnMsg:String",
     [](Proxies& p) { return p.data->GetSingleValue("FunctionCode", p.List("aParams"), p.variant, p.text); }},
    {"BusinessServerLibrary DataService.BusinessExecute(FunctionCode:String, aParam:TStringArray, aList:TStringArray) "
     "-> Result:Boolean, ARtnMsg:String",
     [](Proxies& p) { return p.data->BusinessExecute("FunctionCode", p.List("aParam"), p.List("aList"), p.text); }},
    {"BusinessServerLibrary DataService.ClientLog(STATE:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.data->ClientLog("STATE", p.text); }},

    {"BusinessServerLibrary FileService.UpLoadFile(AFileName:String, AFileStream:TROBinaryMemoryStream) -> "
     "Result:Boolean",
     [](Proxies& p) { return p.file->UpLoadFile("AFileName", &p.upload); }},
    {"BusinessServerLibrary FileService.DownLoadFile(AFileName:String) -> Result:Boolean, ARtnStr:String, "
     "AFileStream:TROBinaryMemoryStream",
     [](Proxies& p) { return p.file->DownLoadFile("AFileName", p.text, p.stream); }},
    {"BusinessServerLibrary FileService.DownMinImage(AFileName:String, AWidth:Integer=640, AHeight:Integer=480) -> "
     "Result:Boolean, ARtnStr:String, AFileStream:TROBinaryMemoryStream",
     [](Proxies& p) { return p.file->DownMinImage("AFileName", 640, 480, p.text, p.stream); }},

    {"BusinessServerLibrary JQService.Select_CDApply(BillList:TStringArray) -> Result:Boolean, AllNum:Integer, "
     "RtnMsg:String",
     [](Proxies& p) { return p.jq->Select_CDApply(p.List("BillList"), p.integer, p.text); }},
    {"BusinessServerLibrary JQService.Select_CDSetRPT(BillList:TStringArray, WaterID:String) -> Result:Boolean, "
     "RtnMsg:String",
     [](Proxies& p) { return p.jq->Select_CDSetRPT(p.List("BillList"), "WaterID", p.text); }},
    {"BusinessServerLibrary JQService.UnSelect_CDSetRPT(WaterID:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jq->UnSelect_CDSetRPT("WaterID", p.text); }},
    {"BusinessServerLibrary JQService.Select_DepotID(DepotID:String, WareID:String, BrandID:String) -> "
     "Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jq->Select_DepotID("DepotID", "WareID", "BrandID", p.text); }},
    {"BusinessServerLibrary JQService.CDDM_Apply(BillList:TStringArray) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jq->CDDM_Apply(p.List("BillList"), p.text); }},
    {"BusinessServerLibrary JQService.JCDM_Apply(BillList:TStringArray) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jq->JCDM_Apply(p.List("BillList"), p.text); }},
    {"BusinessServerLibrary JQService.GetWareAndDepotInfo(WareList:TStringArray, DepotList:TStringArray) -> "
     "Result:Boolean, WareList:TStringArray, DepotList:TStringArray",
     [](Proxies& p) { return p.jq->GetWareAndDepotInfo(p.ware_list, p.depot_list); }},
    {"BusinessServerLibrary JQService.MsgAwakeConfirm(SeqIDList:TStringArray) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jq->MsgAwakeConfirm(p.List("SeqIDList"), p.text); }},
    {"BusinessServerLibrary JQService.PayMent_Apply(WSetDate:String, WSetNo:String, TRADETYPE:String) -> "
     "Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jq->PayMent_Apply("WSetDate", "WSetNo", "TRADETYPE", p.text); }},
    {"BusinessServerLibrary JQService.ConferSet_Apply(WSetDate:String, WSetNo:String, XYNum:Integer=3, "
     "OppFirmID:String, Memo:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jq->ConferSet_Apply("WSetDate", "WSetNo", 3, "OppFirmID", "Memo", p.text); }},
    {"BusinessServerLibrary JQService.Set_Affirm(SetDate:String, SetNo:String, ConfirmItem:String, "
     "DissentContent:String, TRADETYPE:String, SetNum:Currency=12.3456) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) {
       // Five texts in a row compile in any order, so only their contents prove that each reached
       // its own name. The amount after them is a Currency, which counts in ten-thousandths:
       // FromScaled(123456) is 123456 / 10000 = 12.3456, built from an integer and so free of
       // binary rounding.
       return p.jq->Set_Affirm("SetDate", "SetNo", "ConfirmItem", "DissentContent", "TRADETYPE",
                               Currency::FromScaled(123456), p.text);
     }},
    {"BusinessServerLibrary JQService.Invoic_Affirm(SetDate:String, SetNo:String, ConfirmItem:String, "
     "SSInvoceMoney:Double=99.5, TRADETYPE:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jq->Invoic_Affirm("SetDate", "SetNo", "ConfirmItem", 99.5, "TRADETYPE", p.text); }},

    {"BusinessServerLibrary CDService.CD_DepotEnrolApply(BillList:TStringArray) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.cd->CD_DepotEnrolApply(p.List("BillList"), p.text); }},
    {"BusinessServerLibrary CDService.CD_DepotEnrolLossApply(BillList:TStringArray) -> Result:Boolean, "
     "RtnMsg:String",
     [](Proxies& p) { return p.cd->CD_DepotEnrolLossApply(p.List("BillList"), p.text); }},
    {"BusinessServerLibrary CDService.CD_DepotEnrolMailApply(BillList:TStringArray) -> Result:Boolean, "
     "RtnMsg:String",
     [](Proxies& p) { return p.cd->CD_DepotEnrolMailApply(p.List("BillList"), p.text); }},
    {"BusinessServerLibrary CDService.CD_DeoptSplit(BillID:String, Num:Double=2.5) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.cd->CD_DeoptSplit("BillID", 2.5, p.text); }},
    {"BusinessServerLibrary CDService.CD_DeoptSplitUnit(BillID:String, Num:Double=0.25) -> Result:Boolean, "
     "RtnMsg:String",
     [](Proxies& p) { return p.cd->CD_DeoptSplitUnit("BillID", 0.25, p.text); }},
    {"BusinessServerLibrary CDService.CD_ImpawnApply(BillList:TStringArray) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.cd->CD_ImpawnApply(p.List("BillList"), p.text); }},
    {"BusinessServerLibrary CDService.CD_DepotMerge(BillList:TStringArray) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.cd->CD_DepotMerge(p.List("BillList"), p.text); }},

    {"BusinessServerLibrary GPService.GP_NewWareApply(LinkMan:String, LinkTel:String, NewWareName:String) -> "
     "Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.gp->GP_NewWareApply("LinkMan", "LinkTel", "NewWareName", p.text); }},
    {"BusinessServerLibrary GPService.GP_CDGPApplyEx(WaterID:String, BillList:TStringArray) -> Result:Boolean, "
     "RtnMsg:String",
     [](Proxies& p) { return p.gp->GP_CDGPApplyEx("WaterID", p.List("BillList"), p.text); }},
    {"BusinessServerLibrary GPService.GP_CDJCGPEx(WaterID:String, CANCELNUM:String, BillList:TStringArray) -> "
     "Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.gp->GP_CDJCGPEx("WaterID", "CANCELNUM", p.List("BillList"), p.text); }},
    {"BusinessServerLibrary GPService.GP_CDGPApplyZD(WaterID:String, BillList:TStringArray) -> Result:Boolean, "
     "RtnMsg:String",
     [](Proxies& p) { return p.gp->GP_CDGPApplyZD("WaterID", p.List("BillList"), p.text); }},
    {"BusinessServerLibrary GPService.GP_CDJCGPZD(WaterID:String, CANCELNUM:String, BillList:TStringArray) -> "
     "Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.gp->GP_CDJCGPZD("WaterID", "CANCELNUM", p.List("BillList"), p.text); }},
    {"BusinessServerLibrary GPService.GP_CDGPApply(BillList:TStringArray) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.gp->GP_CDGPApply(p.List("BillList"), p.text); }},
    {"BusinessServerLibrary GPService.GP_CDJCGP(BillList:TStringArray) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.gp->GP_CDJCGP(p.List("BillList"), p.text); }},
    {"BusinessServerLibrary GPService.GP_PayMent_Apply(SetDate:String, SetNo:String, WareID:String, "
     "TRADETYPE:String, SetNum:Integer=7, PayMoney:Double=1500.75) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.gp->GP_PayMent_Apply("SetDate", "SetNo", "WareID", "TRADETYPE", 7, 1500.75, p.text); }},
    {"BusinessServerLibrary GPService.GP_Invoic_Affirm(SetDate:String, SetNo:String, WareID:String, "
     "ConfirmItem:String, YSInvoceMoney:Double=10.5, SSInvoceMoney:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) {
       // SSInvoceMoney is a String in this method, while JQService.Invoic_Affirm and
       // JJService.JJ_ConferSet_Apply send the same name as a Double. The types are part of the
       // contract method by method and must not be evened out.
       return p.gp->GP_Invoic_Affirm("SetDate", "SetNo", "WareID", "ConfirmItem", 10.5, "SSInvoceMoney", p.text);
     }},
    {"BusinessServerLibrary GPService.GP_Set_Affirm(SetDate:String, SetNo:String, WareID:String, "
     "ConfirmItem:String, DissentContent:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) {
       // The parameters are the same as those of JJService.Set_Affirm, so the service and method
       // at the start of the line are all that tells the two calls apart.
       return p.gp->GP_Set_Affirm("SetDate", "SetNo", "WareID", "ConfirmItem", "DissentContent", p.text);
     }},

    {"BusinessServerLibrary JJService.JJ_NewWareApply(LinkMan:String, LinkTel:String, NewWareName:String) -> "
     "Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jj->JJ_NewWareApply("LinkMan", "LinkTel", "NewWareName", p.text); }},
    {"BusinessServerLibrary JJService.JJ_ClientApply(RegDate:String, SectType:String, Grantor:String, "
     "GrantorTel:String, HaveFlag:String, JJWareKindName:String, Num:Integer=5, Model:String, MakeDate:String, "
     "MakeArea:String, Factory:String, Brand:String, Hourse:String, SDate:String, DiffRange:String, Memo:String, "
     "Attrib:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) {
       // Sixteen of the seventeen inputs are texts, so the compiler cannot notice two of them
       // changing places. The Integer 5 for Num is the only one with a type of its own.
       return p.jj->JJ_ClientApply("RegDate", "SectType", "Grantor", "GrantorTel", "HaveFlag", "JJWareKindName", 5,
                                   "Model", "MakeDate", "MakeArea", "Factory", "Brand", "Hourse", "SDate", "DiffRange",
                                   "Memo", "Attrib", p.text);
     }},
    {"BusinessServerLibrary JJService.JJ_ClientApplyEx(RegDate:String, SectType:String, Grantor:String, "
     "GrantorTel:String, HaveFlag:String, JJWareKindName:String, Num:Integer=5, Model:String, MakeDate:String, "
     "MakeArea:String, Factory:String, Brand:String, Hourse:String, SDate:String, DiffRange:String, Memo:String, "
     "OpenPrice:Double=1.5, UDRange:Double=2.5, RtnPrice:Double=3.5, HighPrice:Double=4.5, OnceNum:Double=6.5, "
     "OverPriceFlag:String, Attrib:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) {
       // The first sixteen inputs match JJ_ClientApply. The five prices and ranges and
       // OverPriceFlag come between Memo and Attrib, so Attrib stays last. The five Doubles all
       // differ, which makes a swap such as OpenPrice with UDRange print 2.5 where 1.5 is
       // expected.
       return p.jj->JJ_ClientApplyEx("RegDate", "SectType", "Grantor", "GrantorTel", "HaveFlag", "JJWareKindName", 5,
                                     "Model", "MakeDate", "MakeArea", "Factory", "Brand", "Hourse", "SDate",
                                     "DiffRange", "Memo", 1.5, 2.5, 3.5, 4.5, 6.5, "OverPriceFlag", "Attrib", p.text);
     }},
    {"BusinessServerLibrary JJService.JJ_ConsignJD(ReqDate:String, WaterID:String, BillList:TStringArray, "
     "PAYBILLFLAG:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jj->JJ_ConsignJD("ReqDate", "WaterID", p.List("BillList"), "PAYBILLFLAG", p.text); }},
    {"BusinessServerLibrary JJService.JJ_JJMenApply(WareID:String, SectType:String, Grantor:String, "
     "GrantorTel:String, HaveFlag:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.jj->JJ_JJMenApply("WareID", "SectType", "Grantor", "GrantorTel", "HaveFlag", p.text); }},
    {"BusinessServerLibrary JJService.JJ_ConferSet_Apply(SetDate:String, SetNo:String, WareID:String, "
     "ConfirmItem:String, YSInvoceMoney:Double=10.5, SSInvoceMoney:Double=20.25) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) {
       // Both amounts are Doubles side by side, told apart by value alone. 10.5 and 20.25 have
       // exact binary forms, so their printed text does not depend on rounding.
       return p.jj->JJ_ConferSet_Apply("SetDate", "SetNo", "WareID", "ConfirmItem", 10.5, 20.25, p.text);
     }},
    {"BusinessServerLibrary JJService.Set_Affirm(SetDate:String, SetNo:String, WareID:String, ConfirmItem:String, "
     "DissentContent:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) {
       // JQService has a method of this name too, but with another parameter list: it has no
       // WareID and ends in TRADETYPE and SetNum.
       return p.jj->Set_Affirm("SetDate", "SetNo", "WareID", "ConfirmItem", "DissentContent", p.text);
     }},

    {"FinancingLibrary RzService.RZ_P2PFinancingApply(SYSID:String, LOANCODE:String, WSETDATE:String, "
     "WSETNO:String, FIRMID:String, FULLNAME:String, SFIRMID:String, SFULLNAME:String, WARENAME:String, "
     "CONMONEY:String, CONTNUM:String, BAILMONEY:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) {
       // The amounts and counts of this method travel as text too, so all twelve inputs are
       // Strings. It belongs to FinancingLibrary, and its parameter names are upper case, unlike
       // the FirmID and FirmName of the two calls after it.
       return p.rz->RZ_P2PFinancingApply("SYSID", "LOANCODE", "WSETDATE", "WSETNO", "FIRMID", "FULLNAME", "SFIRMID",
                                         "SFULLNAME", "WARENAME", "CONMONEY", "CONTNUM", "BAILMONEY", p.text);
     }},
    {"FinancingLibrary RzService.RZ_Transfer(FirmID:String, FirmName:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.rz->RZ_Transfer("FirmID", "FirmName", p.text); }},
    {"FinancingLibrary RzService.RZ_Close(FirmID:String, FirmName:String) -> Result:Boolean, RtnMsg:String",
     [](Proxies& p) { return p.rz->RZ_Close("FirmID", "FirmName", p.text); }},
};

// Runs each row on its own and compares two things: the recorded summary with the expected line,
// and the caller's text variable with the answer the recorder gave.
TEST(Services, EveryMethodSendsItsNamesTypesAndOrder) {
  for (const MethodCase& method : kMethods) {
    // A new object for each row. The summary covers what its recorder has collected, so a shared
    // one would mix the calls, and the text variable has to be "stale" again before each call.
    Proxies proxies;
    // The expected line is added to the failure message, since it is what identifies the row in a
    // loop over the whole table.
    EXPECT_TRUE(method.call(proxies)) << method.expected;
    EXPECT_EQ(proxies.message.Summary(), method.expected);
    // The status text, where a method has one, lands in the caller's variable; the message answers its name.
    std::string status = "stale";
    // Goes through the recorded steps to find the name under which a String was read. If there
    // were several such steps, the last would count.
    for (const std::string& step : proxies.message.steps) {
      // Cuts the name out of a step of the form "Read NAME String". The 12 is the length of "Read
      // " (5) plus that of " String" (7): "Read RtnMsg String" has 18 characters, so 6 are taken
      // from position 5, which gives "RtnMsg".
      if (step.starts_with("Read ") && step.ends_with(" String")) status = step.substr(5, step.size() - 12);
    }
    // UpLoadFile and GetWareAndDepotInfo return no text. For them no step matches, status stays
    // "stale", and the check then proves that the call left the variable alone.
    EXPECT_EQ(proxies.text, status) << method.expected;
  }
}

}  // namespace
}  // namespace quorvel

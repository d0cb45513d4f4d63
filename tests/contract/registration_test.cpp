/*
 * Checks the process-wide registries that turn a class name into a class and an interface GUID
 * into a proxy, first with throwaway entries and then with the whole contract. The tests share
 * that state, so the first two remove what they add and expect an empty registry at the end. The
 * contract test registers, looks up, creates, calls and removes in one sequence, because
 * registering after the removal has no effect.
 */
#include "contract/contract.h"

#include <gtest/gtest.h>

#include "contract/business_services.h"
#include "contract/financing_library.h"
#include "contract/runtime/registry.h"
#include "recording.h"
#include "support/portable/helpers.h"

namespace quorvel {
namespace {

// Classes of the tests' own, two of them under one name.
struct First : TStringArray {};
struct Second : TStringArray {};
// The registry hands back the address of the descriptor it was given, as the checks against
// &kFirst show, so a descriptor has to outlive its registration.
constexpr TypeInfo kFirst = ClassInfo<First>("TTestArray", TROArray::kClass);
constexpr TypeInfo kSecond = ClassInfo<Second>("TTestArray", TROArray::kClass);

TEST(Registry, KeepsOneClassUnderEachName) {
  RegisterComplexClass(kFirst);
  RegisterComplexClass(kFirst);
  EXPECT_EQ(FindComplexClass("TTestArray"), &kFirst);
  // Repeating the same descriptor is accepted above; a different descriptor under a taken name is
  // an error, even though both derive from the same base.
  EXPECT_EQ(ErrorOf([] { RegisterComplexClass(kSecond); }), "Class \"TTestArray\" is already registered");
  // Only the class that is registered under the name removes it.
  UnregisterComplexClass(kSecond);
  EXPECT_EQ(FindComplexClass("TTestArray"), &kFirst);
  UnregisterComplexClass(kFirst);
  UnregisterComplexClass(kFirst);
  EXPECT_EQ(FindComplexClass("TTestArray"), nullptr);
  EXPECT_TRUE(RegisteredComplexClasses().empty());
}

// The two proxy descriptors are locals of this body and the registry returns their address, so the
// GUID has to be unregistered before the test ends.
TEST(Registry, KeepsTheFirstProxyClassOfAGuid) {
  constexpr TGuid kIid = TGuid::FromText("{11111111-2222-3333-4444-555555555555}");
  constexpr ProxyClass kFirstProxy = ProxyClassOf<TRzService_Proxy>("TFirst_Proxy");
  constexpr ProxyClass kSecondProxy = ProxyClassOf<TRzService_Proxy>("TSecond_Proxy");
  RegisterServiceProxy(kIid, kFirstProxy);
  // Unlike a clash of class names, a second proxy for a GUID is ignored without an error.
  RegisterServiceProxy(kIid, kSecondProxy);
  EXPECT_EQ(FindServiceProxy(kIid), &kFirstProxy);
  UnregisterServiceProxy(kIid);
  UnregisterServiceProxy(kIid);
  EXPECT_EQ(FindServiceProxy(kIid), nullptr);
  EXPECT_TRUE(RegisteredServiceProxies().empty());
}

// The whole life of the contract in one process: registration runs once however often it is asked for, and so does
// the removal, after which nothing registers again.
TEST(Contract, RegistersOnceAndRemovesEverythingOnce) {
  RegisterContract();
  RegisterContract();
  RegisterBusinessContract();
  RegisterFinancingContract();
  // Class names are expected in alphabetical order, and the proxies below in the order of their
  // GUID text.
  EXPECT_EQ(RegisteredComplexClasses(),
            (std::vector<std::string>{"TBillNoListArray", "TClientGPNewWareApplyRcd", "TClientJJNewWareApplyRcd",
                                      "TClientLoginRcd", "TManagerLoginRcd", "TParams", "TStringArray"}));
  using Entry = std::pair<std::string, std::string>;
  EXPECT_EQ(RegisteredServiceProxies(), (std::vector<Entry>{
                                            {"{060BBB02-EE27-4C9D-AD0A-0AE2E5EF3865}", "TGPService_Proxy"},
                                            {"{2768AB98-4607-401D-9B2F-67ECEE020AEE}", "TJQService_Proxy"},
                                            {"{42228AB6-5834-4BAF-8BFF-6D731436FD9A}", "TFileService_Proxy"},
                                            {"{648BFECD-7A29-44CC-A3F5-7DA8ED8DA66B}", "TDataService_Proxy"},
                                            {"{9CD2958F-296E-4076-BBD8-EFAFE653AABC}", "TJJService_Proxy"},
                                            {"{A1F778E2-F6BC-4DFB-B842-479DFBB6C1F9}", "TClientLoginService_Proxy"},
                                            {"{CE68E325-FE02-47F0-9C69-2D9DBFF68B09}", "TCDService_Proxy"},
                                            {"{F8B6A263-C7BC-4BEF-A510-7BF7526434DD}", "TRzService_Proxy"},
                                        }));

  // What is registered can be made: a class by its name, a proxy by its interface.
  const TypeInfo* array_class = FindComplexClass("TStringArray");
  ASSERT_NE(array_class, nullptr);
  EXPECT_EQ(&array_class->create()->ClassType(), &TStringArray::kClass);
  RecordingMessage message;
  const ProxyClass* proxy_class = FindServiceProxy(IRzService::kIid);
  ASSERT_NE(proxy_class, nullptr);
  InterfacePtr<IRzService> rz = proxy_class->create("", message, message).Query<IRzService>();
  ASSERT_TRUE(rz);
  std::string text;
  EXPECT_TRUE(rz->RZ_Close("F1", "Firm", text));
  // Inputs stand left of the arrow with their values, and what is read back stands right of it by
  // name and type.
  EXPECT_EQ(message.Summary(),
            "FinancingLibrary RzService.RZ_Close(FirmID:String=F1, FirmName:String=Firm) -> Result:Boolean, "
            "RtnMsg:String");

  UnregisterContract();
  UnregisterContract();
  EXPECT_TRUE(RegisteredComplexClasses().empty());
  EXPECT_TRUE(RegisteredServiceProxies().empty());
  // The removal is final, so no later test in this process can count on the contract's entries.
  RegisterContract();
  EXPECT_TRUE(RegisteredComplexClasses().empty());
  EXPECT_TRUE(RegisteredServiceProxies().empty());
}

}  // namespace
}  // namespace quorvel

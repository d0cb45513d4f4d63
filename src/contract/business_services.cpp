/*
 * Gathers the library's classes and, under each interface id, its proxy into two tables, and adds
 * or removes them through one registration object, so both operations cover the same entries.
 */
#include "contract/business_services.h"

#include "contract/registration.h"

namespace quorvel {

namespace {

constexpr const TypeInfo* kClasses[] = {
    &TClientLoginRcd::kClass,  &TClientGPNewWareApplyRcd::kClass, &TClientJJNewWareApplyRcd::kClass,
    &TManagerLoginRcd::kClass, &TBillNoListArray::kClass,         &TStringArray::kClass,
};

// Each row has to pair an interface with the proxy that implements it; a new service needs a row
// here, a new class one in kClasses.
constexpr ServiceEntry kServices[] = {
    {IClientLoginService::kIid, ProxyClassOf<TClientLoginService_Proxy>("TClientLoginService_Proxy")},
    {IDataService::kIid, ProxyClassOf<TDataService_Proxy>("TDataService_Proxy")},
    {IJQService::kIid, ProxyClassOf<TJQService_Proxy>("TJQService_Proxy")},
    {ICDService::kIid, ProxyClassOf<TCDService_Proxy>("TCDService_Proxy")},
    {IGPService::kIid, ProxyClassOf<TGPService_Proxy>("TGPService_Proxy")},
    {IJJService::kIid, ProxyClassOf<TJJService_Proxy>("TJJService_Proxy")},
    {IFileService::kIid, ProxyClassOf<TFileService_Proxy>("TFileService_Proxy")},
};

constinit LibraryRegistration registration(kClasses, kServices);

}  // namespace

void RegisterBusinessContract() {
  registration.Register();
}

void UnregisterBusinessContract() {
  registration.Unregister();
}

}  // namespace quorvel

// The one service of the financing library, with the library's string array.
#pragma once

#include <string>

#include "contract/service_proxy.h"
#include "contract/text_array.h"

namespace quorvel {

inline constexpr char kFinancingLibrary[] = "FinancingLibrary";

// Registered for the server, used by no method.
class TParams : public TextArray {
 public:
  static const TypeInfo kClass;
  const TypeInfo& ClassType() const override { return kClass; }
};

// A financing application, and two operations on a firm. The application's names are all in capitals on the
// server, the firm's are not.
class IRzService : public virtual IInterface {
 public:
  static constexpr TGuid kIid = TGuid::FromText("{F8B6A263-C7BC-4BEF-A510-7BF7526434DD}");

  // The amounts travel as texts.
  virtual bool RZ_P2PFinancingApply(const std::string& SYSID, const std::string& LOANCODE, const std::string& WSETDATE,
                                    const std::string& WSETNO, const std::string& FIRMID, const std::string& FULLNAME,
                                    const std::string& SFIRMID, const std::string& SFULLNAME,
                                    const std::string& WARENAME, const std::string& CONMONEY,
                                    const std::string& CONTNUM, const std::string& BAILMONEY, std::string& RtnMsg) = 0;
  virtual bool RZ_Transfer(const std::string& FirmID, const std::string& FirmName, std::string& RtnMsg) = 0;
  virtual bool RZ_Close(const std::string& FirmID, const std::string& FirmName, std::string& RtnMsg) = 0;
};

class TRzService_Proxy final : public TServiceProxy<IRzService, kFinancingLibrary> {
 public:
  using TServiceProxy::TServiceProxy;
  std::string GetServiceName() const override { return "RzService"; }

  bool RZ_P2PFinancingApply(const std::string& SYSID, const std::string& LOANCODE, const std::string& WSETDATE,
                            const std::string& WSETNO, const std::string& FIRMID, const std::string& FULLNAME,
                            const std::string& SFIRMID, const std::string& SFULLNAME, const std::string& WARENAME,
                            const std::string& CONMONEY, const std::string& CONTNUM, const std::string& BAILMONEY,
                            std::string& RtnMsg) override {
    return Call("RZ_P2PFinancingApply",
                {In("SYSID", SYSID), In("LOANCODE", LOANCODE), In("WSETDATE", WSETDATE), In("WSETNO", WSETNO),
                 In("FIRMID", FIRMID), In("FULLNAME", FULLNAME), In("SFIRMID", SFIRMID), In("SFULLNAME", SFULLNAME),
                 In("WARENAME", WARENAME), In("CONMONEY", CONMONEY), In("CONTNUM", CONTNUM), In("BAILMONEY", BAILMONEY),
                 Out("RtnMsg", RtnMsg)});
  }
  bool RZ_Transfer(const std::string& FirmID, const std::string& FirmName, std::string& RtnMsg) override {
    return Call("RZ_Transfer", {In("FirmID", FirmID), In("FirmName", FirmName), Out("RtnMsg", RtnMsg)});
  }
  bool RZ_Close(const std::string& FirmID, const std::string& FirmName, std::string& RtnMsg) override {
    return Call("RZ_Close", {In("FirmID", FirmID), In("FirmName", FirmName), Out("RtnMsg", RtnMsg)});
  }
};

// Registers `TParams` and the proxy; at most once while the module is loaded.
void RegisterFinancingContract();
// Removes them again; at most once.
void UnregisterFinancingContract();

}  // namespace quorvel

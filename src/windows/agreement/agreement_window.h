// The market-entry agreement: a page with an agree and a cancel button, shown modally before the trader may log in.
#pragma once

#include <string>

#include "controls/bitmap_push_button.h"
#include "core/host_interfaces.h"
#include "toolkit/image_list.h"
#include "windows/agreement/web_view.h"
#include "windows/form_base/module_form_base.h"

namespace quorvel {

class Tfrm_InMarketProtocol : public Tfrm_ModuleFormBase {
  QUORVEL_CLASS(Tfrm_InMarketProtocol, Tfrm_ModuleFormBase)

 public:
  // The page comes from the host's agreement address or, without one, from "Agreement.html" in its directory.
  Tfrm_InMarketProtocol(TComponent* owner, IModuleHost& host);

  TW7Container* W7Container1 = nullptr;
  TWebView* wb1 = nullptr;
  TW7Panel* UiPanel1 = nullptr;
  TW7BitBtn* bt_OK = nullptr;
  TW7BitBtn* bt_Cancel = nullptr;
  TImageList* img_Button = nullptr;

 protected:
  void WindowCreated() override;

 private:
  IModuleHost& host_;
};

// Shows the agreement modally under the caption; true exactly when the trader agreed.
bool ShowAgreement(IModuleHost& host, const std::string& caption);

}  // namespace quorvel

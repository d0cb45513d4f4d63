// The embedding frame "浏览窗口": shows a window that the host or another module registered under a name, without
// its own caption and frame, filling the frame's client panel, modally.
#pragma once

#include <memory>
#include <string>

#include "core/host_interfaces.h"
#include "windows/form_base/module_form_base.h"

namespace quorvel {

class TfrmBrowseForm : public Tfrm_ModuleFormBase {
  QUORVEL_CLASS(TfrmBrowseForm, Tfrm_ModuleFormBase)

 public:
  static constexpr int kWidth = 786;
  static constexpr int kHeight = 446;

  TfrmBrowseForm(TComponent* owner, IModuleHost& host);

  // Creates the window registered under the name and embeds it; a window that fails to be made leaves the frame
  // empty.
  void EmbedForm(const std::string& name);
  TForm* EmbeddedForm() const { return EmbeddedForm_.get(); }
  TWinControl& Container() const { return *pl_Container; }

 protected:
  void Resize() override;
  // The embedded window goes before the frame's own part.
  void WindowDestroying() override;

 private:
  void FitEmbedded();

  IModuleHost& host_;
  std::unique_ptr<TForm> EmbeddedForm_;
};

// Shows the window registered under the name in a modal frame and returns when the frame is closed; nothing
// happens when the host knows no such window. While a frame shows the name, a call for it brings that frame to the
// front and returns at once. A height or width of 0 keeps the frame's own; `no_border_icons` takes the frame's
// maximize box and sizing away.
void ShowModuleForm(IModuleHost& host, const std::string& name, const std::string& caption = {}, int height = 0,
                    int width = 0, bool no_border_icons = false);

}  // namespace quorvel

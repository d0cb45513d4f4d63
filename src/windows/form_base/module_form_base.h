// The base of the module's framed windows: a borderless, stay-on-top window with a thin frame, a gradient title bar
// with the application's icon, the title and its buttons, and a white client panel for the window's own controls.
// The title drags the window, the frame sizes it, the maximize button fills the work area and comes back, and Esc
// closes it. At every showing the captions can be replaced from "Lang\Form.ini" beside the host program.
//
// A window is made with MakeModuleForm, which runs the creation steps once the whole object exists, so that the
// overrides of the five hooks below take part.
#pragma once

#include <memory>
#include <string>

#include "controls/bitmap_button.h"
#include "controls/container.h"
#include "controls/panel.h"
#include "toolkit/form.h"
#include "toolkit/image.h"

namespace quorvel {

class Tfrm_ModuleFormBase : public TForm {
  QUORVEL_CLASS(Tfrm_ModuleFormBase, TForm)

 public:
  explicit Tfrm_ModuleFormBase(TComponent* owner);
  ~Tfrm_ModuleFormBase() override;

  // The creation steps; MakeModuleForm runs them.
  void FormCreate();
  // The destruction hook, once; run before the form goes by MakeModuleForm's owner and by a deferred free. An error of
  // the hook is reported (message_window.h) and the form goes all the same.
  void FormDestroy() noexcept;

  // The title bar shows three blanks and the text, or the application's title when the text is blank.
  void SetTitleCaption(const std::string& text);
  // Shows the text in the title bar. Its leading blanks keep the width that they have in the designed font, where
  // the font drawn in its place has narrower ones, and the text never runs under the icon.
  void SetTitleText(const std::string& text);
  // The language-file pass: the window's caption, its title and its components' captions.
  void Localize();
  // The frame's hit test: the cursor of the zone under (x, y), and with the button down the system's sizing.
  void TrackFrameSizing(TControl& control, int x, int y, int margin);
  static bool InheritsFromClassName(const TComponent& component, const std::string& class_name);

  bool Maximized() const { return maximized_; }
  void bt_MaxClick();

  TW7Container* sc_Container = nullptr;
  TW7Panel* pl_Title = nullptr;
  TW7Panel* pl_Container = nullptr;
  TImage* img_AppIcon = nullptr;
  TBmpButton* bt_Help = nullptr;
  TBmpButton* bt_Min = nullptr;
  TBmpButton* bt_Max = nullptr;
  TBmpButton* bt_Max2 = nullptr;
  TBmpButton* bt_Close = nullptr;

  void WndProc(TMessage& message) override;

 protected:
  virtual void WindowCreated();
  virtual void WindowShowing();
  virtual void SpareHook() {}
  virtual void WindowClosing() {}
  virtual void WindowDestroying() {}

  void DoShow() override;
  void DoClose(TCloseAction& action) override;
  void KeyDown(WORD& key, TShiftState shift) override;

 private:
  void pl_TitleMouseDown();
  void FrameMouseMove(int x, int y);

  bool frame_mouse_down_ = false;
  DWORD last_toggle_tick_ = 0;
  bool maximized_ = false;
  TRect saved_bounds_;
  bool destroyed_ = false;
};

// Frees a framed window after its destruction hook.
struct TModuleFormDeleter {
  void operator()(Tfrm_ModuleFormBase* form) const {
    form->FormDestroy();
    delete form;
  }
};
template <typename Form>
using ModuleFormPtr = std::unique_ptr<Form, TModuleFormDeleter>;

// Makes a framed window that nobody owns and runs its creation steps.
template <typename Form, typename... Args>
ModuleFormPtr<Form> MakeModuleForm(Args&&... args) {
  ModuleFormPtr<Form> form(new Form(nullptr, std::forward<Args>(args)...));
  form->FormCreate();
  return form;
}

}  // namespace quorvel

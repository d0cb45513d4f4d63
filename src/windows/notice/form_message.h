// The pop-up notice "消息提示": a small window that slides up in the bottom-right corner of the work area with a
// title, a text in caption markup, a picture and the trader id, rests in the place it is given above the notices
// already open, closes by itself after 8 seconds unless it is to stay, and may carry a link "详细>>" that runs a
// callback. Which place it takes, and when, is the business of TPopupNotices.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/ini_file.h"
#include "core/host_interfaces.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/timer_component.h"

namespace quorvel {

class TLabel;
class TW7HTMLLabel;

class TfrmMessage : public TForm {
  QUORVEL_CLASS(TfrmMessage, TForm)

 public:
  static constexpr int kWidth = 331;
  static constexpr int kHeight = 199;
  static constexpr uint32_t kShowTime = 8000;
  static constexpr uint32_t kSlideTime = 500;

  // `message_texts` is "Message.ini"; `on_link_form` shows the host's message form for "#MORE" texts.
  TfrmMessage(TComponent* owner, IModuleHost& host, const std::filesystem::path& message_texts,
              std::function<void()> on_link_form);

  // A title that is not blank, translated by the host's dictionary; a blank one keeps the current title. In plain
  // mode the title is empty whatever is given.
  void SetTitle(const std::string& title);
  // The link is shown exactly when there is a callback.
  void SetOnMore(std::function<void()> callback);
  // A text, "#Msg<key>" for the texts of "Message.ini", or "#MORE<text>" for a text with the link to the host's
  // message form.
  void SetMessageText(const std::string& text);
  // Slides the notice in at the corner, then puts it in its place. It runs no messages meanwhile.
  void Popup(const TRect& corner, const TRect& place);

  TTimer& TimerShow() const { return *TimerShow_; }
  TImage& ImgInfo() const { return *ImgInfo_; }
  TImage& ImgClose() const { return *imgClose_; }
  TControl& TitleStrip() const { return *Image1_; }
  TControl& MoreLink() const;
  TControl& TitleLabel() const;
  TW7HTMLLabel& HintLabel() const { return *lblHint_; }
  std::string TitleText() const;
  std::string HintText() const;
  std::string TraderId() const;
  bool Closed() const { return closed_; }

  // Runs at the first close, before the notice hides: its place is free from then on.
  std::function<void()> OnClosed;
  // Runs when the screen's work area or its size changed.
  std::function<void()> OnWorkAreaChanged;

  void WndProc(TMessage& message) override;

 protected:
  void DoClose(TCloseAction& action) override;

 private:
  void BuildComponents();
  void DragByCaption();
  void MoreClick();

  IModuleHost& host_;
  IniFile MessageTexts_;
  std::function<void()> on_link_form_;
  std::function<void()> OnMore_;

  TImage* Image1_ = nullptr;
  TImage* imgClose_ = nullptr;
  TImage* Image2_ = nullptr;
  TImage* ImgInfo_ = nullptr;
  TLabel* lblTitle_ = nullptr;
  TW7HTMLLabel* lblHint_ = nullptr;
  TLabel* lblMore_ = nullptr;
  TLabel* pnlTitle_ = nullptr;
  TTimer* TimerShow_ = nullptr;

  bool closed_ = false;
  // While the link's callback runs the notice is hidden, not freed.
  bool in_link_ = false;
};

}  // namespace quorvel

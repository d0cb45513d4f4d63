// The system's edit control as a control of the toolkit: single-line or multi-line, with its own selection,
// clipboard, undo and input methods. Positions count characters.
#pragma once

#include <string>

#include "controls/reflected_messages.h"
#include "toolkit/win_control.h"

namespace quorvel {

enum class TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };

// How many characters (UTF-16 units) before the caret must go so that the text has at most the limit's bytes in
// the system's code page: what was just typed or pasted ends at the caret, and its tail goes first, whole
// characters only, at most the characters it added. The system's own limit counts characters, which a Chinese
// text passes by twice.
int CharactersOverByteLimit(const std::wstring& text, int caret, int max_bytes, int added);

// Where in the text lie characters that GBK lacks, which the fields' files and packets could only hold as "?": the
// first of them and the end of the last; First == End when there are none.
struct TOutsideGbk {
  size_t First = 0;
  size_t End = 0;
};
TOutsideGbk FindOutsideGbk(std::wstring_view text);

// Holds what an edit window (the system's edit, or the one in a combo box) takes as its text changes: characters
// that GBK holds, and no more bytes of them than a limit. A text set by the program stays whole, as the system's
// limit leaves it.
class ByteLimit {
 public:
  // After a change of the text: takes out what GBK lacks and what goes over the limit, and beeps; true when it did,
  // and the text then changes once more.
  bool Keep(HWND edit, int max_bytes);
  // Around the edit's own handling of WM_SETTEXT: the program sets the text, and that change is not the user's.
  void BeginSet() { setting_ = true; }
  void EndSet(HWND edit);

 private:
  // Takes the characters that GBK lacks out of a change that brought them; `before` is the length before it.
  bool KeepGbk(HWND edit, int before);

  int length_ = 0;
  bool setting_ = false;
};
enum class TScrollStyle : uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class TSystemEdit : public TWinControl {
  QUORVEL_CLASS(TSystemEdit, TWinControl)

 public:
  explicit TSystemEdit(TComponent* owner);
  ~TSystemEdit() override;

  // Entering a single-line edit from the keyboard selects its text, so that typing replaces it; a click places
  // the caret where it was.
  bool AutoSelect() const { return auto_select_; }
  void SetAutoSelect(bool auto_select) { auto_select_ = auto_select; }
  // The height follows the font.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);
  TEditCharCase CharCase() const { return char_case_; }
  void SetCharCase(TEditCharCase char_case);
  // Bytes of the text in the system's code page, as the fields' packets and files hold it; 0 for no limit but the
  // system's.
  int MaxLength() const { return max_length_; }
  void SetMaxLength(int max_length);
  wchar_t PasswordChar() const { return password_char_; }
  void SetPasswordChar(wchar_t password_char);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only);

  int SelStart();
  void SetSelStart(int start);
  int SelLength();
  void SetSelLength(int length);
  std::string SelText();
  void SelectAll();
  void ClearSelection();
  bool Modified();
  void SetModified(bool modified);

  TNotifyEvent OnChange;

  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void DoEnter() override;
  virtual void Change();
  // A multi-line edit keeps its height, and the memo sets its own styles.
  virtual bool MultiLine() const { return false; }
  void AdjustHeight();

 private:
  ColorMessageAnswer colors_;
  ByteLimit byte_limit_;
  bool auto_select_ = true;
  bool auto_size_ = true;
  TEditCharCase char_case_ = TEditCharCase::ecNormal;
  int max_length_ = 0;
  wchar_t password_char_ = 0;
  bool read_only_ = false;
  int sel_start_ = 0;
  int sel_length_ = 0;
};

}  // namespace quorvel

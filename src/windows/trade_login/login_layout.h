// "LoginUI.xml" in the host's directory restyles the trade login window without a rebuild: its root gives the login
// mode, the transparency and the background picture, and each child the look of one control of the window.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "windows/trade_login/layout_values.h"

namespace quorvel {

inline constexpr std::string_view kLoginLayoutFile = "LoginUI.xml";
inline constexpr std::string_view kDefaultBackground = "Login_bk.jpg";

// The controls of the login window that the layout file reaches.
enum class TLoginControl : uint8_t {
  UserID,
  Password,
  VerifyCode,
  LineChoose,
  SaveID,
  HideID,
  Agree,
  Register,
  Agreement,
  Version,
  Verify,
  Mode0,
  Mode1,
  Mode2,
  Login,
  Test,
  Exit,
  OffLine,
};

// How a child's attributes are applied.
enum class TLayoutRoutine : uint8_t {
  Edit,
  Combo,
  CheckBox,
  LinkLabel,
  VersionLabel,
  Bounds,
  ModeButton,
  PictureButton
};

struct TLayoutRow {
  std::string_view Element;
  std::string_view ID;
  TLoginControl Control;
  TLayoutRoutine Routine;
  // For check boxes: the "Visible" text when the attribute is missing.
  std::string_view DefaultVisible = "True";
};

// The row for an element name and "ID", both in any letter case; null when none matches.
const TLayoutRow* FindLayoutRow(std::string_view element, std::string_view id);

// What the reader does to the window.
class ILoginLayoutTarget {
 public:
  virtual ~ILoginLayoutTarget() = default;
  virtual void SetLoginMode(int mode) = 0;
  virtual void SetTransparent(bool transparent) = 0;
  virtual void SetKeyColor(TColor color) = 0;
  // Loads the picture, whose format follows its extension, and gives the window its size.
  virtual void LoadBackground(const std::filesystem::path& picture) = 0;
  virtual void ApplyControl(const TLayoutRow& row, const TLayoutElement& element) = 0;
};

// A picture of the image directory: its path followed directly by the name.
std::filesystem::path ImageFile(const std::filesystem::path& image_path, std::string_view name);

// Reads `app_path` + "LoginUI.xml", plain or scrambled with `key`, and applies it; pictures come from `image_path`.
// No file: nothing happens. A document that cannot be read throws before anything is applied; a value that cannot
// be converted throws where it stands, and what came before it keeps its effect. False when there was no file.
bool LoadLoginLayout(const std::filesystem::path& app_path, const std::filesystem::path& image_path,
                     const std::string& key, ILoginLayoutTarget& target);

}  // namespace quorvel

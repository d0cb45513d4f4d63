#include "host/options.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"

namespace quorvel {

const char kUsageText[] =
    "用法: QuorvelHost [--user 编号] [--password 密码] [--unattended] [--exit-after 毫秒] [--trace 文件] [--inspect "
    "文件]";

namespace {

enum class Kind { kUser, kPassword, kUnattended, kExitAfter, kTrace, kInspect };

struct OptionRow {
  const wchar_t* Name;
  Kind What;
  bool TakesValue;
};

constexpr OptionRow kOptions[] = {
    {L"--user", Kind::kUser, true},
    {L"--password", Kind::kPassword, true},
    {L"--unattended", Kind::kUnattended, false},
    {L"--exit-after", Kind::kExitAfter, true},
    {L"--trace", Kind::kTrace, true},
    {L"--inspect", Kind::kInspect, true},
};

[[noreturn]] void Refuse(std::string_view reason) {
  throw Error(FormatText("%s<BR>%s", {reason, kUsageText}));
}

}  // namespace

HostOptions ParseOptions(const std::vector<std::wstring>& arguments) {
  HostOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    const auto row = std::ranges::find_if(kOptions, [&](const OptionRow& option) { return argument == option.Name; });
    if (row == std::end(kOptions)) Refuse(FormatText("未知的选项: %s", {FromWide(argument)}));
    std::wstring value;
    if (row->TakesValue) {
      if (i + 1 >= arguments.size()) Refuse(FormatText("选项 %s 缺少取值", {FromWide(argument)}));
      value = arguments[++i];
    }
    switch (row->What) {
      case Kind::kUser:
        options.UserId = FromWide(value);
        break;
      case Kind::kPassword:
        options.Password = FromWide(value);
        break;
      case Kind::kUnattended:
        options.Unattended = true;
        break;
      case Kind::kExitAfter: {
        const std::string text = FromWide(value);
        const auto number = ParseInt64(text);
        if (!number || *number < 0 || *number > UINT32_MAX || !std::ranges::all_of(Trim(text), IsDigit)) {
          Refuse(FormatText("选项 --exit-after 需要毫秒数, 而不是 \"%s\"", {text}));
        }
        options.ExitAfterMs = static_cast<uint32_t>(*number);
        break;
      }
      case Kind::kTrace:
        if (value.empty()) Refuse("选项 --trace 需要文件名");
        options.TracePath = value;
        break;
      case Kind::kInspect:
        if (value.empty()) Refuse("选项 --inspect 需要文件名");
        options.InspectPath = value;
        break;
    }
  }
  return options;
}

bool AsksUnattended(const std::vector<std::wstring>& arguments) {
  return std::ranges::find(arguments, std::wstring(L"--unattended")) != arguments.end();
}

}  // namespace quorvel

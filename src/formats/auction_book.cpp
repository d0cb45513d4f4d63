/*
 * Keeps the auctioned wares, an extra list and a flag list, and turns incoming record texts into
 * the composed records that go out. Packet parts are joined first; a whole text is then split and
 * checked against its bounds before any of its records is applied. Composing finds or creates the
 * ware of each record, overwrites the fields that its kind carries and writes the whole ware out
 * together with its flag entry. Each list has an index from key to position, so the two must grow
 * and be emptied together.
 */
#include "formats/auction_book.h"

#include <exception>
#include <memory>
#include <unordered_set>

#include "base/date_time.h"
#include "base/error.h"
#include "base/numbers.h"
#include "base/text.h"
#include "formats/input_bounds.h"
#include "formats/market_record.h"

namespace quorvel {
namespace {

using WareField = std::string TJJWareRecord::*;

// The columns of the ware table, in the order they are read.
constexpr std::pair<std::string_view, WareField> kTableColumns[] = {
    {"FIRMID", &TJJWareRecord::FIRMID},       {"WARENAME", &TJJWareRecord::WARENAME},
    {"SECTID", &TJJWareRecord::SECTID},       {"NUM", &TJJWareRecord::NUM},
    {"OPENPRICE", &TJJWareRecord::OPENPRICE}, {"UD_RANGE", &TJJWareRecord::UD_RANGE},
    {"ONCENUM", &TJJWareRecord::ONCENUM},     {"ATTRIB", &TJJWareRecord::ATTRIB},
    {"HOURSE", &TJJWareRecord::HOURSE},       {"SDATE", &TJJWareRecord::SDATE},
    {"BLOCKID", &TJJWareRecord::BLOCKID},     {"LISTID", &TJJWareRecord::LISTID},
};

// In the order of a record's fields: field 1 goes to the first of these, field 6 to the last.
constexpr WareField kQuotes[] = {&TJJWareRecord::Quote1, &TJJWareRecord::Quote2, &TJJWareRecord::Quote3,
                                 &TJJWareRecord::Quote4, &TJJWareRecord::Quote5, &TJJWareRecord::Quote6};

// The state codes by their first character, from '1'.
constexpr std::string_view kStateTexts[] = {"未开市", "第一倒计时", "倒计时",   "竞价中",  "暂停",
                                            "",       "未交易",     "申报撮合", "申报阶段"};

// Needs a code that is not empty. Only the first character counts: "3" takes entry 2, "倒计时". Code
// '6' is told apart by the ware's Quote2, where zero or text that is no number gives "已流标" and any
// other number gives "已结束"; its entry in the table above is therefore blank.
std::string StateTextOf(const TJJWareRecord& ware, std::string_view code) {
  const char first = code.front();
  if (first == '6') return ParseDecimal(ware.Quote2).value_or(0) == 0 ? "已流标" : "已结束";
  if (first >= '1' && first <= '9') return std::string(kStateTexts[first - '1']);
  return FormatText("未知[%s]", {code});
}

// A ware that matches the own firm in both fields gets "△*", since the triangle is put in front of
// the star.
std::string OwnFirmMarks(const TJJWareRecord& ware, std::string_view own_firm_id) {
  if (IsBlankText(own_firm_id)) return {};
  std::string marks = SameText(ware.Quote6, own_firm_id) ? "*" : "";
  if (SameText(ware.FIRMID, own_firm_id)) marks.insert(0, "△");
  return marks;
}

// Appends a value and its "|". A separator inside it, or half a character at its end that would take the "|" for its
// second byte, would move every later field, so each of these becomes a blank. Only the ware table and a record cut
// off in the middle of a character can bring them.
void AppendField(std::string& out, std::string_view value) {
  // The scan starts at the new value and goes character by character, not byte by byte, because
  // the second byte of a two-byte character may equal "|" and must stay as it is.
  const size_t start = out.size();
  out.append(value);
  for (size_t i = start; i < out.size(); i += CharLength(out, i)) {
    const bool half = i + 1 == out.size() && static_cast<unsigned char>(out[i]) >= 0x81;
    if (out[i] == '|' || out[i] == kRecordEnd || half) out[i] = ' ';
  }
  out.push_back('|');
}

std::string TrimmedField(std::string_view record, int index) {
  return Trim(GetRecordField(record, index));
}

// Finds the entry of a key in a list with its index, or appends a new one.
template <typename Entry>
Entry& FindOrAppend(TPointerList<Entry>& list, TTextIndex& index, std::string_view key, std::string Entry::*key_field) {
  // The index files positions only and reads the keys back from the list through this function.
  // Entries must therefore keep their places and their keys for as long as the index is in use.
  const auto key_at = [&](size_t position) -> const std::string& { return (*list[position]).*key_field; };
  if (const std::optional<size_t> found = index.Find(key, key_at)) return *list[*found];
  list.push_back(std::make_unique<Entry>());
  list.back().get()->*key_field = key;
  index.Insert(key, list.size() - 1);
  return *list.back();
}

// How many keys of the records a table lacks, each counted once, and at most one more than `room`.
template <typename Has>
size_t NewKeys(const std::vector<std::string_view>& records, const Has& has, size_t room) {
  // Holds views into the text of the records, so nothing is copied. The count stops as soon as it
  // passes the room: with room for 2 and five new keys the result is 3, which is enough for the
  // caller to refuse.
  std::unordered_set<std::string_view> seen;
  for (const std::string_view record : records) {
    const std::string_view key = GetRecordField(record, 0);
    if (seen.contains(key) || has(key)) continue;
    seen.insert(key);
    if (seen.size() > room) break;
  }
  return seen.size();
}

// Refuses records whose new keys would take a table of `size` past its bound, releasing the table first.
template <typename Has, typename Release>
void BoundKeys(const std::vector<std::string_view>& records, size_t size, const Has& has, const Release& release,
               std::string_view what) {
  // A table that is already full gets room 0 instead of a difference that wraps around. It still
  // takes records whose keys it knows, because only new keys use up room.
  const size_t room = size < kMaxAuctionKeys ? kMaxAuctionKeys - size : 0;
  if (NewKeys(records, has, room) <= room) return;
  release();
  throw InputRefused(FormatText("%s超过%s个,该表已释放", {what, std::to_string(kMaxAuctionKeys)}));
}

// Swapping with an empty container gives the memory back; clear() alone would let a vector keep
// its capacity.
template <typename Container>
void Release(Container& container) {
  Container().swap(container);
}

}  // namespace

// One composition: it looks for the ware table once at most, and knows how the marks and captions are written.
class TAuctionBook::Composer {
 public:
  Composer(TAuctionBook& book, const TComposeContext& context) : book_(book), context_(context) {}

  // The result refers either into the book's vector or into `passing`. It holds until the next
  // ware is appended, which may move the vector, or until `passing` ends, so a caller must be done
  // with it before it asks for another ware.
  TJJWareRecord& FindOrCreate(std::string_view key, std::optional<TJJWareRecord>& passing) {
    const auto key_at = [this](size_t position) -> const std::string& { return book_.wares_[position].WAREID; };
    if (const std::optional<size_t> found = book_.ware_index_.Find(key, key_at)) return book_.wares_[*found];
    TJJWareRecord ware;
    ware.WAREID = key;
    // Once found, the table stays with the book and is not looked for again. A search that finds
    // nothing is not repeated by this composer, but the next composition tries anew.
    if (!book_.ware_table_ && !looked_for_table_ && context_.FindWareTable) {
      looked_for_table_ = true;
      book_.ware_table_ = context_.FindWareTable();
    }
    // Without the table a ware is not kept: it serves this record alone, and the next one starts afresh.
    if (!book_.ware_table_) return passing.emplace(std::move(ware));
    FillFromTable(ware);
    // The size before the append is the position that the new ware is about to take.
    book_.ware_index_.Insert(ware.WAREID, book_.wares_.size());
    return book_.wares_.emplace_back(std::move(ware));
  }

  void Append(std::string& out, const TJJWareRecord& ware, const TJJFlagEntry& flag) {
    const std::string marks = OwnFirmMarks(ware, context_.OwnFirmId);
    const std::string duration = FormatDurationText(std::string_view(ware.Countdown));
    // The order of this list is the layout of the record. After the leading "||" come 34 values,
    // each closed by "|", and then the record end. Spare6 stands before Spare5, and the countdown
    // goes out twice, as a duration text and as it was received. Inserting or moving a value
    // shifts every later field for those who read by position.
    const std::string_view values[] = {
        ware.WAREID,
        marks,
        ware.WARENAME,
        ware.SECTID,
        ware.NUM,
        ware.OPENPRICE,
        ware.Quote1,
        ware.Quote2,
        ware.Quote3,
        ware.Quote4,
        ware.Quote5,
        ware.UD_RANGE,
        ware.ONCENUM,
        ware.StateText,
        duration,
        ware.ATTRIB,
        context_.MarketFlag ? "0" : "【详细】",
        ware.Quote6,
        ware.HOURSE,
        ware.SDATE,
        ware.BLOCKID,
        ware.Spare1,
        ware.Spare2,
        ware.Spare3,
        ware.Spare4,
        ware.Spare6,
        ware.Spare5,
        ware.Countdown,
        ware.StateCode,
        ware.Kind,
        flag.Flag,
        flag.Field2,
        ware.LISTID,
        ware.FIRMID,
    };
    out.append("||");
    for (const std::string_view value : values) AppendField(out, value);
    out.push_back(kRecordEnd);
  }

 private:
  // A ware without a row in the table keeps only its key. An error is reported and not passed on,
  // so the record is still composed, with the columns that were copied before the error. In both
  // cases the ware is filed afterwards and is not filled again until the wares are cleared.
  void FillFromTable(TJJWareRecord& ware) {
    const TMemDataSetEx& table = *book_.ware_table_;
    const auto column = [&](std::string_view name) {
      const std::optional<size_t> index = table.FieldIndex(name);
      if (!index) throw Error(FormatText("字段[%s]不存在", {name}));
      return *index;
    };
    try {
      const std::optional<size_t> row = table.FindRow(column("WAREID"), ware.WAREID);
      if (!row) return;
      for (const auto& [name, field] : kTableColumns) ware.*field = table.Text(*row, column(name));
      ware.Quote6.clear();
      ware.Spare2.clear();
      ware.Spare3.clear();
      // Reached only when the table has a row for the ware; without one this field stays empty.
      ware.Spare4 = "0";
    } catch (const std::exception& error) {
      if (context_.ShowError) context_.ShowError(FormatText("竞价品种参数加载失败,原因:%s", {error.what()}));
    }
  }

  TAuctionBook& book_;
  const TComposeContext& context_;
  bool looked_for_table_ = false;
};

std::optional<std::string> TAuctionBook::AddPart(TAuctionKind kind, std::string_view body, bool last) {
  TParts& parts = parts_[static_cast<size_t>(kind)];
  const std::string_view part = TrimView(body);
  // Every part but the last also needs a byte for the record end behind it. With one byte left
  // below the bound, a last part of one byte still fits, while an earlier part of one byte is
  // refused.
  if (parts.Refusing || parts.Text.size() + part.size() + (last ? 0 : 1) > kMaxAuctionText) {
    Release(parts.Text);
    // Refusing goes on until the last part, which is refused too but ends the state, so the next
    // text of this kind starts anew.
    parts.Refusing = !last;
    throw InputRefused("分包合计超过" + SizeText(kMaxAuctionText));
  }
  parts.Text.append(part);
  if (!last) {
    parts.Text.push_back(kRecordEnd);
    return std::nullopt;
  }
  // The swap hands the joined text out without a copy and leaves the member empty for the next
  // packet.
  std::string whole;
  whole.swap(parts.Text);
  return whole;
}

size_t TAuctionBook::PartsCapacity() const {
  size_t capacity = 0;
  for (const TParts& parts : parts_) capacity += parts.Text.capacity();
  return capacity;
}

// Checks the text as a whole before a caller changes anything: its length first, then the number
// and length of its records, then the keys they would add. The views returned point into `text`,
// which must outlive them.
std::vector<std::string_view> TAuctionBook::Records(TAuctionKind kind, std::string_view text) {
  if (text.size() > kMaxAuctionText) throw InputRefused("一段数据超过" + SizeText(kMaxAuctionText));
  std::vector<std::string_view> records = SplitRecordsBounded(text, kMaxAuctionRecords, kMaxAuctionRecord);
  const auto has_ware = [this](std::string_view key) {
    return ware_index_.Find(key, [this](size_t i) -> const std::string& { return wares_[i].WAREID; }).has_value();
  };
  const auto has_extra = [this](std::string_view key) {
    return extra_index_.Find(key, [this](size_t i) -> const std::string& { return extras_[i]->Key; }).has_value();
  };
  const auto has_flag = [this](std::string_view key) {
    return flag_index_.Find(key, [this](size_t i) -> const std::string& { return flags_[i]->WareID; }).has_value();
  };
  const auto release_extras = [this] {
    Release(extras_);
    extra_index_ = TTextIndex();
  };
  switch (kind) {
    case TAuctionKind::kExtra:
      BoundKeys(records, extras_.size(), has_extra, release_extras, "附加数据");
      break;
    case TAuctionKind::kFlag:
      BoundKeys(
          records, flags_.size(), has_flag, [this] { ReleaseFlags(); }, "品种标志");
      break;
    case TAuctionKind::kWare:
      // A snapshot takes the place of every ware: it is bounded alone, and leaves the wares as they were.
      if (NewKeys(
              records, [](std::string_view) { return false; }, kMaxAuctionKeys) > kMaxAuctionKeys) {
        throw InputRefused(FormatText("品种超过%s个", {std::to_string(kMaxAuctionKeys)}));
      }
      BoundKeys(
          records, flags_.size(), has_flag, [this] { ReleaseFlags(); }, "品种标志");
      break;
    case TAuctionKind::kQuote:
    case TAuctionKind::kState:
      BoundKeys(
          records, wares_.size(), has_ware, [this] { ClearWares(); }, "品种");
      // Every ware composed gets its flag.
      BoundKeys(
          records, flags_.size(), has_flag, [this] { ReleaseFlags(); }, "品种标志");
      break;
  }
  return records;
}

void TAuctionBook::Check(TAuctionKind kind, std::string_view text) {
  Records(kind, text);
}

std::string TAuctionBook::Compose(TAuctionKind kind, std::string_view text, const TComposeContext& context) {
  std::string out;
  const std::vector<std::string_view> records = Records(kind, text);
  // A composed record is about twice as long as its input, with the ware's parameters.
  out.reserve(text.size() * 2 + records.size() * 64);
  if (kind == TAuctionKind::kWare) {
    wares_.reserve(wares_.size() + records.size());
    ware_index_.Reserve(ware_index_.Size() + records.size());
  }
  Composer composer(*this, context);
  for (const std::string_view record : records) {
    std::optional<TJJWareRecord> passing;
    // Without a ware table this refers to `passing`, which lives for one turn of the loop. Fields
    // from an earlier record of the same ware are then not carried over.
    TJJWareRecord& ware = composer.FindOrCreate(GetRecordField(record, 0), passing);
    std::string_view state;
    // A state record has the code in field 1 and the countdown in field 2. It leaves the quotes as
    // they were, so code '6' is judged by the Quote2 that the ware already holds.
    if (kind == TAuctionKind::kState) {
      ware.Countdown = GetRecordField(record, 2);
      state = GetRecordField(record, 1);
      ware.StateCode = state;
      ware.Kind = "2";
    } else {
      // Snapshot and quote records share fields 1 to 6. Only a snapshot goes on with the state in
      // field 7 and the countdown in field 8.
      for (int i = 0; i < 6; ++i) ware.*kQuotes[i] = GetRecordField(record, i + 1);
      if (kind == TAuctionKind::kWare) {
        state = GetRecordField(record, 7);
        ware.Countdown = GetRecordField(record, 8);
      }
      ware.Kind = kind == TAuctionKind::kWare ? "0" : "1";
    }
    // An empty state keeps the earlier text, and the test also keeps StateTextOf from reading the
    // front of an empty code. The step must follow the quotes, since the text for '6' depends on
    // the new Quote2.
    if (!state.empty()) ware.StateText = StateTextOf(ware, state);
    composer.Append(out, ware, FlagOf(ware.WAREID));
  }
  return out;
}

std::string TAuctionBook::Snapshot(const TComposeContext& context) {
  std::string out;
  // About what a composed record takes, so that a long snapshot is not copied again and again as it grows.
  out.reserve(wares_.size() * 192);
  Composer composer(*this, context);
  for (const TJJWareRecord& ware : wares_) {
    // Looking up a flag files a default entry when the ware has none, so even this walk can make
    // the flag list longer. The default "N" leaves the ware visible.
    const TJJFlagEntry& flag = FlagOf(ware.WAREID);
    if (!SameText(flag.Flag, "H")) composer.Append(out, ware, flag);
  }
  return out;
}

void TAuctionBook::ClearWares() {
  // Released, not only cleared: a snapshot makes room for its own wares.
  Release(wares_);
  // The old index would point to positions that no longer exist.
  ware_index_ = TTextIndex();
}

void TAuctionBook::ReleaseFlags() {
  Release(flags_);
  flag_index_ = TTextIndex();
}

// The reference stays good while the list grows, since each entry is an allocation of its own. A
// new entry starts with Field2 "0" and Flag "N".
TJJFlagEntry& TAuctionBook::FlagOf(std::string_view ware_id) {
  return FindOrAppend(flags_, flag_index_, ware_id, &TJJFlagEntry::WareID);
}

void TAuctionBook::UpdateExtras(std::string_view text) {
  for (const std::string_view record : Records(TAuctionKind::kExtra, text)) {
    // A known key has its six fields overwritten in place, so the entry keeps its position in the
    // list. The default "0" of Field3 and Field6 does not survive an update that brings them
    // empty.
    TJJExtraEntry& entry = FindOrAppend(extras_, extra_index_, GetRecordField(record, 0), &TJJExtraEntry::Key);
    entry.Field1 = UpperCase(TrimmedField(record, 1));
    entry.Field2 = TrimmedField(record, 2);
    entry.Field3 = TrimmedField(record, 3);
    entry.Field4 = TrimmedField(record, 4);
    entry.Field5 = TrimmedField(record, 5);
    entry.Field6 = TrimmedField(record, 6);
  }
}

void TAuctionBook::UpdateFlags(std::string_view text) {
  for (const std::string_view record : Records(TAuctionKind::kFlag, text)) {
    TJJFlagEntry& entry = FlagOf(GetRecordField(record, 0));
    entry.Field1 = TrimmedField(record, 1);
    entry.Field2 = TrimmedField(record, 2);
    // Stored in upper case whatever the sender wrote, so "h" is kept and listed as "H".
    entry.Flag = UpperCase(TrimmedField(record, 3));
  }
}

namespace {

// The values "A" and "1" give "|A|1|" and the record end. AppendField replaces separators inside a
// value, so the number of fields stays fixed.
std::string ListRecord(std::initializer_list<std::string_view> values) {
  std::string record = "|";
  for (const std::string_view value : values) AppendField(record, value);
  record.push_back(kRecordEnd);
  return record;
}

}  // namespace

// Entries come in the order in which their keys first arrived, since updates never move them.
std::string TAuctionBook::ExtraListText() const {
  std::string text;
  for (const auto& e : extras_) {
    text += ListRecord({e->Key, e->Field1, e->Field2, e->Field3, e->Field4, e->Field5, e->Field6});
  }
  return text;
}

std::string TAuctionBook::FlagListText() const {
  std::string text;
  for (const auto& f : flags_) text += ListRecord({f->WareID, f->Field1, f->Field2, f->Flag});
  return text;
}

}  // namespace quorvel

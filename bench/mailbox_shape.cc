/*
 * Builds the text of a synthetic mailbox and of a run over it purely from an area number, a group
 * count and the line-end and separator conventions. ShapeFromArguments checks the command words
 * and yields the shape; FillAreaFields then derives one area's texts, which the configuration
 * line, file block and screen methods only join together. Screen output passes through ScreenText,
 * whose column carries over from item to item and decides where lines wrap. SetConfigDir has to
 * come before the first FillAreaFields if the screen is to show the full output path.
 */
#include "bench/mailbox_shape.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace korvelin::bench {

namespace {

// Every group's settings but its letter, as KORVELIN.CFG gives them.
constexpr char kAcs[] = "Normal";
constexpr char kStyle[] = "Squish Echo";
constexpr char kOrigin[] = ". . Box";

const char* const kBannerLines[] = {
    " ----------------------- ", "| KORVELIN arbeitet ... |",
    "| Areas werden erzeugt  |", "| fuer SqaFix & Squish  |",
    "| FidoNet Mailbox       |", "| MSGAREA-Generator     |",
    " ----------------------- ", "KORVELIN Version 1 Beta a3 (24.05.98)",
};

// The labels of a block's field lines, padded to the value's column: after
// three blanks on the screen, after six in the file.
const char* const kFieldLabels[] = {"ACS    ", "TAG    ", "DESC   ", "STYLE  ", "PATH   ", "ORIGIN "};
// The labels, the prefixes and the values are matched by index alone, so a new field needs the
// same position in kFieldLabels and in ValuesOf, and a higher count here.
constexpr int kFields = 6;

struct FieldPrefixes {
  std::string screen[kFields];
  std::string file[kFields];
};

// Built on the first call and kept for the process, so the loops over areas append ready strings
// instead of joining blanks and label each time.
const FieldPrefixes& Prefixes() {
  static const FieldPrefixes prefixes = [] {
    FieldPrefixes made;
    for (int field = 0; field < kFields; ++field) {
      made.screen[field] = std::string("   ") + kFieldLabels[field];
      made.file[field] = std::string("      ") + kFieldLabels[field];
    }
    return made;
  }();
  return prefixes;
}

// The field values of a block, in the order of kFieldLabels.
struct FieldValues {
  // Views into the AreaFields given to ValuesOf, valid only until that object is refilled or
  // destroyed.
  std::string_view value[kFields];
};

FieldValues ValuesOf(const AreaFields& fields) {
  return {{kAcs, fields.tag, fields.description, kStyle, fields.path, kOrigin}};
}

// text followed by the decimal digits of n.
void AssignNumbered(std::string& out, std::string_view text, int n) {
  // A 32-bit int needs at most 11 characters with its sign, so to_chars cannot run out of room.
  char digits[16];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.assign(text);
  out.append(digits, end);
}

// The conventions as the command line names them.
const std::pair<const char*, const char*> kLineEnds[] = {{"crlf", "\r\n"}, {"lf", "\n"}};
const std::pair<const char*, char> kSeparators[] = {{"backslash", '\\'}, {"slash", '/'}};

// The value paired with word; empty when no choice is named so.
template <typename Value, std::size_t kCount>
std::optional<Value> Choose(const char* word, const std::pair<const char*, Value> (&choices)[kCount]) {
  for (const auto& [name, value] : choices) {
    if (std::strcmp(word, name) == 0) return value;
  }
  return std::nullopt;
}

std::string DivisionName(const std::string& letter) { return "g" + letter + " Normal . Group " + letter; }

// A positive count, the whole of the bytes from begin to end.
bool ParseCount(const char* begin, const char* end, int& count) {
  // from_chars takes no leading blank or plus sign and reports an empty range or an overflow as an
  // error. Comparing parsed_end with end refuses trailing characters, as in "12a".
  auto [parsed_end, error] = std::from_chars(begin, end, count);
  return error == std::errc() && parsed_end == end && count > 0;
}

}  // namespace

void ScreenText::Item(std::string_view item) {
  // column_ counts from 1, so a fresh line has 80 columns left. After a 24-character item column_
  // is 25 and 56 are left: 56 more characters stay on the line, 57 wrap.
  int columns_left = kWidth - column_ + 1;
  // An overlong item can push column_ past 81. Without the clamp even an empty item would then
  // exceed the negative remainder and start a new line.
  if (columns_left < 0) columns_left = 0;
  // At column 1 a new line would gain nothing, so an item wider than the screen is written whole
  // rather than after an empty line.
  if (column_ != 1 && static_cast<int>(item.size()) > columns_left) {
    bytes_ += line_end_;
    column_ = 1;
  }
  bytes_ += item;
  column_ += static_cast<int>(item.size());
}

void ScreenText::Line(std::string_view item) {
  Item(item);
  bytes_ += line_end_;
  column_ = 1;
}

std::string MailboxShape::ConfigPath(const std::string& mailbox_dir, const char* name) const {
  if (conventions_.separator == '/') return mailbox_dir + "/" + name;
  // The host path /tmp/box becomes C:\tmp\box, and the name is joined to it with a backslash.
  std::string dos = "C:" + mailbox_dir;
  for (char& c : dos) {
    if (c == '/') c = '\\';
  }
  return dos + "\\" + name;
}

void MailboxShape::SetConfigDir(const std::string& config_dir) {
  // With backslashes the shown path stays the relative one. The path is rebuilt from kEchoCtlPath,
  // so a second call replaces the first directory.
  if (conventions_.separator == '/') shown_echo_ctl_path_ = config_dir + "/" + kEchoCtlPath;
}

void MailboxShape::FillAreaFields(int area, AreaFields& fields) const {
  // With ten groups area 12 falls into group 2, letter C, and its shown file ends in C.CTL.
  fields.group = GroupOf(area);
  AssignNumbered(fields.tag, "FIDO.AREA.", area);
  AssignNumbered(fields.area_line, "MSGAREA FIDO_AREA_", area);
  AssignNumbered(fields.description, "\"Area number ", area);
  fields.description += '"';
  AssignNumbered(fields.path, conventions_.separator == '/' ? "/max/msg/A" : "C:\\MAX\\MSG\\A", area);
  fields.shown_group_file.assign(shown_echo_ctl_path_);
  fields.shown_group_file += conventions_.separator;
  fields.shown_group_file += GroupLetter(fields.group);
  fields.shown_group_file += ".CTL";
}

std::string MailboxShape::KorvelinCfg(const std::string& mailbox_dir) const {
  const std::string& end = conventions_.line_end;
  std::string text;
  text += "SQUISHCFG " + ConfigPath(mailbox_dir, kSquishCfg) + end;
  text += "SQAFIXCFG " + ConfigPath(mailbox_dir, kSqaFixCfg) + end;
  text += std::string("ECHOCTLPATH ") + kEchoCtlPath + end;
  text += "USEMSGAREA tag" + end;
  for (int group = 0; group < groups_; ++group) {
    const std::string letter = GroupLetter(group);
    text += "GROUPSTART" + end;
    text += std::string("GROUPLETTER ") + letter + end;
    text += std::string("GROUPACS ") + kAcs + end;
    text += std::string("GROUPSTYLE ") + kStyle + end;
    text += std::string("GROUPORIGIN ") + kOrigin + end;
    text += "GROUPMSGDIVISION " + DivisionName(letter) + end;
  }
  return text;
}

std::string MailboxShape::SquishLine(const AreaFields& fields) const {
  return "EchoArea " + fields.tag + " " + fields.path + " -$ 2:2476/1" + conventions_.line_end;
}

std::string MailboxShape::SqaFixLine(const AreaFields& fields) const {
  return "EchoArea " + fields.tag + " " + GroupLetter(fields.group) + " " + fields.description + " 2:2476/1" +
         conventions_.line_end;
}

std::string MailboxShape::OutputFile(std::string_view name) {
  return std::string(kEchoCtlPath) + "/" + std::string(name);
}

std::string MailboxShape::GroupLetter(int group) const {
  if (groups_ <= 26) return std::string(1, static_cast<char>('A' + group));
  char letter[8];
  // G, five digits and the terminating zero take 7 of the 8 bytes. This relies on the limit of
  // 99999 groups in ShapeFromArguments; the constructor does not check it.
  std::snprintf(letter, sizeof letter, "G%05d", group);
  return letter;
}

std::string MailboxShape::GroupFile(int group) const { return OutputFile(GroupLetter(group) + ".CTL"); }

std::string MailboxShape::DivisionBegin(int group) const {
  return "MsgDivisionBegin " + DivisionName(GroupLetter(group)) + conventions_.line_end + conventions_.line_end;
}

std::string MailboxShape::DivisionEnd() const { return "MsgDivisionEnd" + conventions_.line_end; }

void MailboxShape::AppendAreaBlock(const AreaFields& fields, std::string& out) const {
  const std::string& end = conventions_.line_end;
  const FieldValues values = ValuesOf(fields);
  out += fields.area_line;
  out += end;
  for (int field = 0; field < kFields; ++field) {
    out += Prefixes().file[field];
    out += values.value[field];
    out += end;
  }
  out += "   END MSGAREA";
  out += end;
  // The second line end leaves an empty line between this block and whatever is appended next.
  out += end;
}

void MailboxShape::AppendAreaScreen(const AreaFields& fields, ScreenText& screen) const {
  const FieldValues values = ValuesOf(fields);
  for (const char* line : kBannerLines) screen.Line(line);
  screen.Line("");
  screen.Item("EchoCtlPath+Areagruppe: ");
  screen.Line(fields.shown_group_file);
  screen.Line(fields.area_line);
  for (int field = 0; field < kFields; ++field) {
    // Prefix and value are separate items, so the wrap rule applies between them: the prefix takes
    // 10 columns, and a value longer than 70 moves to a line of its own.
    screen.Item(Prefixes().screen[field]);
    screen.Line(values.value[field]);
  }
  screen.Line("END MSGAREA");
}

std::optional<MailboxShape> ShapeFromArguments(const char* areas, const char* line_end, const char* separator) {
  int count = 0;
  int groups = kDefaultGroups;
  const char* areas_end = areas + std::strlen(areas);
  const char* times = std::strchr(areas, 'x');
  // Only the first x splits the word, so "20x5" gives 20 areas in 5 groups, while "20x", "x5" and
  // "20x5x2" fail in ParseCount. Without an x, groups keeps its default.
  if (!ParseCount(areas, times != nullptr ? times : areas_end, count) ||
      (times != nullptr && !ParseCount(times + 1, areas_end, groups)) || groups > 99999) {
    std::fprintf(stderr, "not a positive area count, nor AREASxGROUPS (at most 99999 groups): %s\n", areas);
    return std::nullopt;
  }
  std::optional<const char*> line_end_bytes = Choose(line_end, kLineEnds);
  std::optional<char> separator_byte = Choose(separator, kSeparators);
  if (!line_end_bytes || !separator_byte) {
    std::fprintf(stderr, "conventions are crlf or lf and backslash or slash, not %s %s\n", line_end, separator);
    return std::nullopt;
  }
  Conventions conventions;
  conventions.line_end = *line_end_bytes;
  conventions.separator = *separator_byte;
  return MailboxShape(count, conventions, groups);
}

}  // namespace korvelin::bench

// The benchmark mailbox: its three configurations and every byte a run over
// it writes, for one build's conventions. The generator and the I/O floor
// both take their bytes from here, so the floor's output is what the mailbox
// asks for and a program that matches it wrote the right files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace korvelin::bench {

// Ten groups A to J unless a mailbox is given another count, all
// configured; area i goes to group i mod the count. More than 26 groups are
// named G00000, G00001 ...
inline constexpr int kDefaultGroups = 10;

// The names a run opens. The configurations lie in the mailbox directory,
// which is the run's working directory; ECHOCTLPATH is relative.
inline constexpr char kKorvelinCfg[] = "KORVELIN.CFG";
inline constexpr char kSquishCfg[] = "SQUISH.CFG";
inline constexpr char kSqaFixCfg[] = "SQAFIX.CFG";
inline constexpr char kEchoCtlPath[] = "CTL";
inline constexpr char kNoGroupLog[] = "NOGROUP.LOG";
inline constexpr char kEchoAreaCtl[] = "ECHOAREA.CTL";

// A build's conventions as they show in the mailbox and in the output.
struct Conventions {
  // Ends every line: configurations, files and the redirected screen.
  std::string line_end;
  // '\\': paths in the configurations are DOS paths (C:\...) and the screen
  // joins EchoCtlPath and a file name with '\\'. '/': host paths and '/'.
  char separator = '\\';
};

// The collector of redirected screen bytes: an 80-column console's wrap rule
// before each item (one that does not fit the columns left starts a new line),
// and the build's line end. Items hold no CR, LF or tab.
class ScreenText {
 public:
  explicit ScreenText(std::string line_end) : line_end_(std::move(line_end)) {}

  // The wrap rule, then the item's bytes.
  void Item(std::string_view item);
  // Item, then a line end.
  void Line(std::string_view item);
  // The bytes collected since the last Clear.
  const std::string& Bytes() const { return bytes_; }
  // Forgets the bytes; the column stays where the text left it.
  void Clear() { bytes_.clear(); }

 private:
  static constexpr int kWidth = 80;

  std::string line_end_;
  std::string bytes_;
  int column_ = 1;
};

// The texts of one area that its configuration lines, its block and its
// screen show. Filled again for each area, so their storage is reused.
struct AreaFields {
  int group = 0;
  std::string tag;               // FIDO.AREA.<i>
  std::string area_line;         // MSGAREA and the tag with its dots as underscores
  std::string description;       // "Area number <i>", with the quotes
  std::string path;              // the message base
  std::string shown_group_file;  // EchoCtlPath and the group file joined as the build shows it
};

class MailboxShape {
 public:
  MailboxShape(int areas, Conventions conventions, int groups = kDefaultGroups)
      : areas_(areas), groups_(groups), conventions_(std::move(conventions)) {}

  int Areas() const { return areas_; }
  int Groups() const { return groups_; }
  const std::string& LineEnd() const { return conventions_.line_end; }

  // 'A' + group, or G and five digits where there are more than 26 groups.
  std::string GroupLetter(int group) const;
  int GroupOf(int area) const { return area % groups_; }

  // KORVELIN.CFG for a mailbox at mailbox_dir, a host path.
  std::string KorvelinCfg(const std::string& mailbox_dir) const;
  // The directory of KORVELIN.CFG as a host path: the Linux build shows the
  // relative EchoCtlPath below it, the other builds as written.
  void SetConfigDir(const std::string& config_dir);
  // The texts of area number area, counted from 0.
  void FillAreaFields(int area, AreaFields& fields) const;
  // One line of SQUISH.CFG or SQAFIX.CFG, with its line end.
  std::string SquishLine(const AreaFields& fields) const;
  std::string SqaFixLine(const AreaFields& fields) const;

  // The host name of a group control file or another output file, relative
  // to the mailbox: CTL/A.CTL.
  static std::string OutputFile(std::string_view name);
  std::string GroupFile(int group) const;

  // The first lines of a group control file, the last one, and the block of
  // one area appended to it.
  std::string DivisionBegin(int group) const;
  std::string DivisionEnd() const;
  void AppendAreaBlock(const AreaFields& fields, std::string& out) const;
  // The progress screen of one area.
  void AppendAreaScreen(const AreaFields& fields, ScreenText& screen) const;

 private:
  std::string ConfigPath(const std::string& mailbox_dir, const char* name) const;

  int areas_;
  int groups_;
  Conventions conventions_;
  std::string shown_echo_ctl_path_ = kEchoCtlPath;
};

// The shape from the command-line words AREAS LINE_END SEPARATOR: a positive
// count, or AREASxGROUPS for another count of groups than ten (200000x10000);
// "crlf" or "lf"; "backslash" or "slash". Empty, with a message on
// standard error, when a word is not one of these.
std::optional<MailboxShape> ShapeFromArguments(const char* areas, const char* line_end, const char* separator);

}  // namespace korvelin::bench

// Writes the benchmark mailbox into a directory: KORVELIN.CFG, SQUISH.CFG,
// SQAFIX.CFG and the empty output directory.
// Usage: make_mailbox AREAS[xGROUPS] LINE_END SEPARATOR DIR (DIR an absolute host path).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "bench/mailbox_shape.h"

namespace {

using korvelin::bench::MailboxShape;

// A file of the pieces piece_of(0) to piece_of(count - 1), written as they are made.
template <typename PieceOf>
bool WritePieces(const std::string& name, int count, PieceOf piece_of) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < count && out; ++i) out << piece_of(i);
  out.close();
  if (!out) std::fprintf(stderr, "cannot write %s\n", name.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || argv[4][0] != '/') {
    std::fprintf(stderr, "usage: make_mailbox AREAS[xGROUPS] crlf|lf backslash|slash /ABSOLUTE/DIR\n");
    return 2;
  }
  std::optional<MailboxShape> shape = korvelin::bench::ShapeFromArguments(argv[1], argv[2], argv[3]);
  if (!shape) return 2;
  const std::string dir = argv[4];
  std::error_code error;
  std::filesystem::create_directories(dir + "/" + korvelin::bench::kEchoCtlPath, error);
  if (error) {
    std::fprintf(stderr, "cannot make %s: %s\n", dir.c_str(), error.message().c_str());
    return 1;
  }
  korvelin::bench::AreaFields fields;
  bool written =
      WritePieces(dir + "/" + korvelin::bench::kKorvelinCfg, 1, [&](int) { return shape->KorvelinCfg(dir); }) &&
      WritePieces(dir + "/" + korvelin::bench::kSquishCfg, shape->Areas(),
                  [&](int area) {
                    shape->FillAreaFields(area, fields);
                    return shape->SquishLine(fields);
                  }) &&
      WritePieces(dir + "/" + korvelin::bench::kSqaFixCfg, shape->Areas(), [&](int area) {
        shape->FillAreaFields(area, fields);
        return shape->SqaFixLine(fields);
      });
  return written ? 0 : 1;
}

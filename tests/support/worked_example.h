// The worked example's inputs: two groups (A fully described, B with only
// its division), a Squish and a SqaFix configuration with every kind of line
// the readers tell apart. CR LF line ends, as the DOS tools write them.
#pragma once

#include <string>

namespace korvelin::testing {

inline const std::string kWorkedExampleGroups =
    "GROUPSTART\r\n"
    "GROUPLETTER A\r\n"
    "GROUPACS Normal\r\n"
    "GROUPSTYLE Squish Echo\r\n"
    "GROUPORIGIN A sample origin line\r\n"
    "GROUPMSGDIVISION local Normal Local areas\r\n"
    "GROUPSTART\r\n"
    "GROUPLETTER B\r\n"
    "GROUPMSGDIVISION intl Normal World areas\r\n";

inline const std::string kWorkedExampleSquish =
    "; Squish areas\r\n"
    "NetArea NETMAIL C:\\MAIL\\NETMAIL\r\n"
    "EchoArea GER.TALK C:\\MAIL\\GERTALK -$ -p2:2476/100\r\n"
    "ECHOAREA INT.NEWS   C:\\MAIL\\INTNEWS\t-$\r\n"
    "EchoArea\tANTIQUES\t\tC:\\MAIL\\ANTIQ\r\n"
    "EchoArea ODD.DESC C:\\MAIL\\ODD\r\n"
    "EchoArea HALF.QUOTE C:\\MAIL\\HALF 2:2476/1\r\n"
    "EchoArea OTHER.AREA C:\\MAIL\\OTHER\r\n";

inline const std::string kWorkedExampleSqaFix =
    "; area list\r\n"
    "EchoArea GER.TALK A \"German talk\"\r\n"
    "  ECHOAREA INT.NEWS b \"World news\" more words\r\n"
    "EchoArea\tANTIQUES\tA\t\"Old things\"\r\n"
    "\tEchoArea HIDDEN A \"Tabbed\"\r\n"
    "EchoArea OTHER.AREA Z \"Elsewhere\"\r\n"
    "EchoArea ODD.DESC A -p \"Flags first\"\r\n"
    "EchoArea NO.DESC B\r\n"
    "EchoArea HALF.QUOTE B \"Open end\r\n"
    "; end\r\n";

// text with every CR LF turned into line_end.
inline std::string WithLineEnds(const std::string& text, const std::string& line_end) {
  std::string out;
  for (std::size_t at = 0;;) {
    std::size_t crlf = text.find("\r\n", at);
    out += text.substr(at, crlf - at);
    if (crlf == std::string::npos) return out;
    out += line_end;
    at = crlf + 2;
  }
}

// bytes with every CR LF turned into LF, as a Linux editor saves a file.
inline std::string WithLfLineEnds(const std::string& bytes) { return WithLineEnds(bytes, "\n"); }

}  // namespace korvelin::testing

/*
 * Checks how a DecodedMap becomes text: encode_vlq and encode_source_map write the mappings,
 * source_map_json and decoded_map_json write two JSON forms, and source_map_url wraps bytes in a
 * base64 data URL. The helpers at the top build small maps, which the tests then adjust in the
 * fields they are about. Short inputs are compared with literal text. Long ones are compared with
 * a slow, plain model of the same rule (plain_escape, reference_base64) or with their pieces
 * joined one by one, so that work done in blocks or groups must give the same result as work done
 * step by step. The tests share constants and helpers but no changing state, so they can run in
 * any order.
 */
#include "sourcemap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace quillet {
namespace {

// The two ends of the 64-bit range. The magnitude of kMin does not fit in a signed 64-bit integer,
// so it is the value that breaks an encoder which simply negates its input.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Builds the flat form from one list of segments per line.
SegmentLines lines_of(const std::vector<std::vector<Segment>>& lines) {
  // All segments go into one array, and line_ends holds the running total after each line. Lines
  // of one, zero and two segments give the ends 1, 1 and 3, so an empty line repeats the end
  // before it. No lines at all leaves line_ends empty, while one empty line leaves a single 0.
  SegmentLines flat;
  for (const auto& line : lines) {
    flat.segments.insert(flat.segments.end(), line.begin(), line.end());
    flat.line_ends.push_back(flat.segments.size());
  }
  return flat;
}

// Only the mappings are filled in, because encode_source_map needs no other field to produce this
// string.
std::string mappings_text_of(const std::vector<std::vector<Segment>>& lines) {
  DecodedMap map;
  map.mappings = lines_of(lines);
  return encode_source_map(std::move(map)).mappings;
}

// The decoded map of an unedited "abc" with no options.
DecodedMap unedited_abc() {
  DecodedMap map;
  // A source without a name is an empty optional, which both JSON forms write as null.
  map.sources = {std::nullopt};
  map.mappings = lines_of({{{0, 0, 0, 0}}});
  return map;
}

// Sets the file, the sources, the source root and the contents, but leaves names, ignore_list and
// debug_id at their defaults. A test that needs one of those must set it itself. The content has
// two lines, hence two lines of mappings.
DecodedMap with_all_options() {
  DecodedMap map;
  map.file = "out.js";
  map.sources = {"src/in.js"};
  map.source_root = "/root/";
  map.sources_content = {"ab\ncd"};
  map.mappings = lines_of({{{0, 0, 0, 0}}, {{0, 0, 1, 0}}});
  return map;
}

// Each number is doubled, with the sign in the lowest bit, and cut into groups of five bits,
// lowest first; 32 is added to every digit but the last. For 16, the doubled value 32 gives a low
// group of 0, written as 32 or "g", then 1 or "B". For -16 the sign bit turns "g" into "h". One
// digit therefore reaches from -15 to 15, and kMin needs 65 bits, which exactly fill thirteen
// digits.
TEST(VlqTest, DigitsOfEachNumber) {
  const struct {
    std::int64_t decoded;
    std::string_view encoded;
  } cases[] = {
      {0, "A"},
      {1, "C"},
      {-1, "D"},
      {15, "e"},
      {-15, "f"},
      {16, "gB"},
      {-16, "hB"},
      {511, "+f"},
      {512, "ggB"},
      {-512, "hgB"},
      {2147483647, "+/////D"},
      {-2147483648, "hgggggE"},
      {kMax, "+///////////P"},
      {kMin, "hgggggggggggQ"},
      {kMin + 1, "////////////P"},
  };
  for (const auto& c : cases) {
    std::string out;
    encode_vlq(c.decoded, out);
    EXPECT_EQ(out, c.encoded) << c.decoded;
  }
}

// The output string is extended, never cleared, and nothing is put between two numbers: 16 gives
// "gB" and -1 gives "D" straight after it. Separators are the business of the caller.
TEST(VlqTest, AppendsToWhatIsThere) {
  std::string out = "AAAA,";
  encode_vlq(16, out);
  encode_vlq(-1, out);
  EXPECT_EQ(out, "AAAA,gBD");
}

// The segments already hold differences, so their numbers are written as they stand: two equal
// segments {1, 0, 0, 1} both give "CAAC". Semicolons stand between lines, not after them, so three
// empty lines give two. No lines and one empty line therefore both give an empty string; only the
// decoded JSON tells them apart.
TEST(MappingsTextTest, SegmentsJoinedByCommaAndLinesBySemicolon) {
  const struct {
    std::vector<std::vector<Segment>> decoded;
    std::string_view encoded;
  } cases[] = {
      {{}, ""},
      {{{}}, ""},
      {{{}, {}, {}}, ";;"},
      {{{{0, 0, 0, 0}}}, "AAAA"},
      {{{{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}}}, "AAAA,CAAC,CAAC"},
      {{{{0, 0, 0, 0}}, {{0, 0, 1, 0}}}, "AAAA;AACA"},
      {{{{0, 0, 0, 0}, {1, 0, 0, 1}}, {{0, 0, 1, -1}}}, "AAAA,CAAC;AACD"},
      {{{}, {{0, 0, 0, 0}}}, ";AAAA"},
      {{{{0, 0, 0, 0}}, {}, {{0, 0, 0, 0}}}, "AAAA;;AAAA"},
      {{{{0, 0, 0, 0}}, {}}, "AAAA;"},
      {{{{16, 0, -16, 0}}}, "gBAhBA"},
      // One digit each, at the edges of that range, then one field past them at each place.
      {{{{15, -15, 15, -15}, {-15, 15, -15, 15}}}, "efef,fefe"},
      {{{{16, 0, 0, 0}, {0, -16, 0, 0}, {0, 0, 16, 0}, {0, 0, 0, -16}}}, "gBAAA,AhBAA,AAgBA,AAAhB"},
      {{{{kMin, kMax, 0, kMin}}}, "hgggggggggggQ+///////////PAhgggggggggggQ"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mappings_text_of(c.decoded), c.encoded) << c.encoded;
  }
}

// Enough text to pass through the writer's stack block many times, with segments of every
// digit count so that block ends fall at many places inside a segment's worst case.
TEST(MappingsTextTest, LongMapsMatchTheirPiecesJoined) {
  std::vector<std::vector<Segment>> lines(50);
  std::string expected;
  std::uint64_t state = 1;
  for (std::size_t line = 0; line < lines.size(); ++line) {
    if (line != 0) expected += ';';
    for (int i = 0; i < 100; ++i) {
      // A fixed linear congruential sequence, so every run sees the same numbers. The unsigned
      // arithmetic wraps by definition.
      state = state * 6364136223846793005u + 1442695040888963407u;
      // Shifting by 0 to 63 bits makes the values shrink from the full width to a single bit,
      // which is what brings in every digit count.
      const auto value = static_cast<std::int64_t>(state >> (i % 64));
      const Segment segment{value, -value, i, -i};
      lines[line].push_back(segment);
      if (i != 0) expected += ',';
      // The order in which the fields of a segment are written; it must match the encoder's.
      for (const std::int64_t n : {segment.generated_column, segment.source_index,
                                   segment.original_line, segment.original_column}) {
        encode_vlq(n, expected);
      }
    }
  }
  // Guards the test itself: if the input were made smaller, the comparison below could pass
  // without crossing many block ends.
  ASSERT_GT(expected.size(), 16 * 4096u);
  EXPECT_EQ(mappings_text_of(lines), expected);
}

TEST(EncodeSourceMapTest, TakesTheOtherFieldsOver) {
  const SourceMap map = encode_source_map(with_all_options());
  EXPECT_EQ(map.version, 3);
  EXPECT_EQ(map.mappings, "AAAA;AACA");
  EXPECT_EQ(map.file, "out.js");
  EXPECT_EQ(map.sources, std::vector<std::optional<std::string>>{"src/in.js"});
  EXPECT_EQ(map.source_root, "/root/");
  EXPECT_EQ(map.sources_content, std::vector<std::optional<std::string>>{"ab\ncd"});
  EXPECT_TRUE(map.names.empty());
}

// Whole texts are compared, so the order of the keys counts as well as their values. A missing
// file is still written as null, whereas a missing source root drops its key altogether.
TEST(SourceMapJsonTest, KeysInOrderAndSourceRootOnlyWhenPresent) {
  EXPECT_EQ(source_map_json(encode_source_map(unedited_abc())),
            R"({"version":3,"mappings":"AAAA","names":[],"sources":[null],"sourcesContent":[],)"
            R"("file":null})");

  DecodedMap all = with_all_options();
  all.names = {"x", "y"};
  EXPECT_EQ(source_map_json(encode_source_map(all)),
            R"({"version":3,"mappings":"AAAA;AACA","names":["x","y"],"sources":["src/in.js"],)"
            R"("sourcesContent":["ab\ncd"],"file":"out.js","sourceRoot":"/root/"})");

  // The same map again, now without a root and with a gap in each list. A null must keep its
  // place, since mappings refer to sources by index and contents pair up with sources by position.
  all.source_root.reset();
  all.sources = {std::nullopt, "b.js"};
  all.sources_content = {"a", std::nullopt};
  EXPECT_EQ(source_map_json(encode_source_map(all)),
            R"({"version":3,"mappings":"AAAA;AACA","names":["x","y"],"sources":[null,"b.js"],)"
            R"("sourcesContent":["a",null],"file":"out.js"})");
}

// The first text has both keys, in this order after "file". The second has only the list, so
// neither key depends on the other.
TEST(SourceMapJsonTest, IgnoreListAndDebugIdOnlyWhenPresent) {
  DecodedMap map = unedited_abc();
  map.ignore_list = {0};
  map.debug_id = "85314830-023f-4cf1-a267-535f4e37bb17";
  EXPECT_EQ(source_map_json(encode_source_map(map)),
            R"({"version":3,"mappings":"AAAA","names":[],"sources":[null],"sourcesContent":[],)"
            R"("file":null,"ignoreList":[0],"debugId":"85314830-023f-4cf1-a267-535f4e37bb17"})");
  map.ignore_list = {1, 3};
  map.debug_id.reset();
  EXPECT_EQ(source_map_json(encode_source_map(map)),
            R"({"version":3,"mappings":"AAAA","names":[],"sources":[null],"sourcesContent":[],)"
            R"("file":null,"ignoreList":[1,3]})");
}

// The fifth number is written only for segments that have one: the middle segment, built from four
// numbers, stays at "IAAI". It is signed like the others: -17 becomes 35, whose low group 3 plus
// 32 is "j", followed by 1 or "B".
TEST(MappingsTextTest, NameIndexIsTheFifthNumber) {
  Segment named{0, 0, 0, 0, 0};
  Segment far{1, 0, 0, 1, -17};
  EXPECT_EQ(mappings_text_of({{named, {4, 0, 0, 4}, far}}), "AAAAA,IAAI,CAACjB");
}

// Unlike the encoded form, this one has snake_case keys in another order and writes a missing
// source root as null instead of leaving it out.
TEST(DecodedMapJsonTest, KeysInOrderAndSourceRootAlwaysPresent) {
  EXPECT_EQ(decoded_map_json(unedited_abc()),
            R"({"file":null,"sources":[null],"source_root":null,"sources_content":[],)"
            R"("names":[],"mappings":[[[0,0,0,0]]]})");

  EXPECT_EQ(decoded_map_json(with_all_options()),
            R"({"file":"out.js","sources":["src/in.js"],"source_root":"/root/",)"
            R"("sources_content":["ab\ncd"],"names":[],"mappings":[[[0,0,0,0]],[[0,0,1,0]]]})");
}

TEST(DecodedMapJsonTest, MappingsAsNestedArraysOfDecimals) {
  const struct {
    std::vector<std::vector<Segment>> decoded;
    std::string_view json;
  } cases[] = {
      {{}, "[]"},
      {{{}}, "[[]]"},
      {{{}, {{0, 0, 0, 0}}}, "[[],[[0,0,0,0]]]"},
      {{{{0, 0, 0, 0}, {1, 0, 0, 1}}, {}, {{0, 0, 1, -1}}},
       "[[[0,0,0,0],[1,0,0,1]],[],[[0,0,1,-1]]]"},
      {{{{16, 0, -16, 100}}}, "[[[16,0,-16,100]]]"},
      {{{{kMin, kMax, -10, 10}}}, "[[[-9223372036854775808,9223372036854775807,-10,10]]]"},
  };
  for (const auto& c : cases) {
    DecodedMap map = unedited_abc();
    map.mappings = lines_of(c.decoded);
    const std::string json = decoded_map_json(map);
    // "mappings" is the last key of this form, so everything after it must be the expected array
    // and the closing brace. Comparing the whole rest also catches stray text at the end.
    const std::string_view key = R"("mappings":)";
    const std::size_t at = json.find(key);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::string_view(json).substr(at + key.size()), std::string(c.json) + "}");
  }
}

TEST(DecodedMapJsonTest, LongMapsMatchTheirPiecesJoined) {
  std::vector<std::vector<Segment>> lines(40);
  std::string expected = "[";
  for (std::size_t line = 0; line < lines.size(); ++line) {
    if (line != 0) expected += ',';
    expected += '[';
    for (std::int64_t i = 0; i < 100; ++i) {
      // The last two numbers stay within 99 of the ends of the 64-bit range, so they have 19
      // digits, and the lower one a minus sign too. Long numbers make segments close to the widest
      // that can be written. With i below 100 neither sum overflows.
      const Segment segment{i * 1000003, -i, kMin + i, kMax - i};
      lines[line].push_back(segment);
      if (i != 0) expected += ',';
      expected += '[' + std::to_string(segment.generated_column) + ',' +
                  std::to_string(segment.source_index) + ',' +
                  std::to_string(segment.original_line) + ',' +
                  std::to_string(segment.original_column) + ']';
    }
    expected += ']';
  }
  expected += ']';
  DecodedMap map = unedited_abc();
  map.mappings = lines_of(lines);
  const std::string json = decoded_map_json(map);
  ASSERT_GT(expected.size(), 16 * 4096u);
  // 11 is the length of the key with its two quotes and the colon.
  EXPECT_EQ(json.substr(json.find(R"("mappings":)") + 11), expected + "}");
}

// Every string of both texts goes through the same escaping; shown here through the content,
// which carries arbitrary original text.
TEST(JsonStringTest, EscapesOnlyQuotesBackslashesAndControls) {
  // The text is a std::string so that the case starting with a zero byte can give its length;
  // built from the literal alone, it would end at that byte.
  const struct {
    std::string text;
    std::string_view json;
  } cases[] = {
      {"", R"("")"},
      {"plain text", R"("plain text")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\0\x01\x0b\x1b\x1f", 5), R"("\u0000\u0001\u000b\u001b\u001f")"},
      {"\x20/\x7f", "\" /\x7f\""},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"\"x\"\n\t\\\x01\xc3\xa9", R"("\"x\"\n\t\\\u0001)"
                                  "\xc3\xa9\""},
  };
  for (const auto& c : cases) {
    DecodedMap map = unedited_abc();
    map.sources_content = {c.text};
    // The brackets on both sides make this a match of the whole content, not of a part of a longer
    // string. The two forms spell the key differently, so each is searched for its own.
    const std::string expected = R"("sourcesContent":[)" + std::string(c.json) + "]";
    EXPECT_NE(source_map_json(encode_source_map(map)).find(expected), std::string::npos) << c.json;
    const std::string decoded = R"("sources_content":[)" + std::string(c.json) + "]";
    EXPECT_NE(decoded_map_json(map).find(decoded), std::string::npos) << c.json;
  }
}

// The JSON string of `text` as the rules in sourcemap.h say, a byte at a time.
std::string plain_escape(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    // Where char is signed, a byte such as 0xC3 is negative and would pass the test for controls
    // below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char sequence[8];
      const std::string_view named = c == '\b'   ? "\\b"
                                     : c == '\t' ? "\\t"
                                     : c == '\n' ? "\\n"
                                     : c == '\f' ? "\\f"
                                     : c == '\r' ? "\\r"
                                                 : "";
      // No short form exists for this control character, so it takes the form with four
      // hexadecimal digits.
      if (named.empty()) {
        std::snprintf(sequence, sizeof sequence, "\\u%04x", byte);
        json += sequence;
      } else {
        json += named;
      }
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// Long texts are scanned eight bytes at a time: every character that needs escaping, at every
// place within a group of eight, between bytes that do not (non-ASCII ones included).
TEST(JsonStringTest, EscapesAtEveryPlaceOfALongText) {
  // Both at least 24 bytes long; the escaping goes byte by byte, so cutting a character is fine.
  const std::string_view fillers[] = {
      "abcdefghijklmnopqrstuvwxyz012345",
      "\xc3\xa9\xe2\x82\xac \x7f!#[]\xc3\xa9\xe2\x82\xac \x7f!#[]~~"};
  // The last five need no escape but sit right beside bytes that do: the space follows 0x1F, "!"
  // and "#" surround the quote, and the square brackets surround the backslash. A range test that
  // is off by one shows up here.
  const char specials[] = {'"', '\\', '\0', '\x01', '\n', '\x1f', ' ', '!', '#', '[', ']'};
  for (const std::string_view filler : fillers) {
    ASSERT_GE(filler.size(), 24u);
    // 24 places are three whole groups of eight. The second filler is exactly that long, so its
    // last group has nothing after it.
    for (std::size_t at = 0; at < 24; ++at) {
      for (const char special : specials) {
        std::string text(filler);
        text[at] = special;
        DecodedMap map = unedited_abc();
        map.sources_content = {text};
        const std::string expected = R"("sources_content":[)" + plain_escape(text) + "]";
        EXPECT_NE(decoded_map_json(map).find(expected), std::string::npos)
            << at << " " << int(special);
      }
    }
  }
  // Longer than the blocks the writer works in, with escapes on both sides of every boundary.
  std::string long_text;
  while (long_text.size() < 20000) long_text += "\tcode(\"x\\y\");\x01 caf\xc3\xa9\n";
  DecodedMap map = unedited_abc();
  map.sources_content = {long_text};
  const std::string json = decoded_map_json(map);
  EXPECT_NE(json.find(R"("sources_content":[)" + plain_escape(long_text) + "]"), std::string::npos);
}

// Every byte value, in groups of eight and in the bytes after the last group, each written as its
// own JSON text: the whole table twice over, then once more with the last byte cut; and the
// worst case, six bytes written for each, across the writer's blocks.
TEST(JsonStringTest, EveryByteValueIsWrittenAsItsJsonText) {
  std::string all_bytes;
  for (int byte = 0; byte < 256; ++byte) all_bytes += static_cast<char>(byte);
  // 512 bytes are 64 whole groups; 511 leave seven bytes after the last group, and 10001 leave
  // one. The bytes are not valid UTF-8 as a whole, and those from 0x80 up are expected to pass
  // through unchanged.
  for (const std::string& text :
       {all_bytes + all_bytes, all_bytes + all_bytes.substr(0, 255), std::string(10001, '\x01')}) {
    DecodedMap map = unedited_abc();
    map.sources_content = {text};
    const std::string expected = R"("sourcesContent":[)" + plain_escape(text) + "]";
    EXPECT_NE(source_map_json(encode_source_map(map)).find(expected), std::string::npos);
  }
}

// Each field carries its own character to escape, so a field written without escaping can be told
// from the text that differs. The mappings are left empty, which gives "" in one form and [] in
// the other.
TEST(JsonStringTest, EveryStringFieldIsEscaped) {
  DecodedMap map;
  map.file = "f\"";
  map.sources = {"s\\"};
  map.source_root = "r\n";
  map.sources_content = {"c\t"};
  map.names = {"n\x01"};
  EXPECT_EQ(source_map_json(encode_source_map(map)),
            R"({"version":3,"mappings":"","names":["n\u0001"],"sources":["s\\"],)"
            R"("sourcesContent":["c\t"],"file":"f\"","sourceRoot":"r\n"})");
  EXPECT_EQ(decoded_map_json(map),
            R"({"file":"f\"","sources":["s\\"],"source_root":"r\n","sources_content":["c\t"],)"
            R"("names":["n\u0001"],"mappings":[]})");
}

constexpr std::string_view kUrlPrefix = "data:application/json;charset=utf-8;base64,";

// The lengths one to six go twice through the three possible remainders: one byte over ends in
// "==", two in "=", none in no padding. The bytes 0xFF 0xFE 0xFD show that the alphabet uses "/"
// and not its URL variant.
TEST(SourceMapUrlTest, StandardBase64WithPadding) {
  const struct {
    std::string_view bytes;
    std::string_view base64;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\xfd", "//79"},
      {"\xc3\xa9", "w6k="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(source_map_url(c.bytes), std::string(kUrlPrefix) + std::string(c.base64)) << c.base64;
  }
}

// Plain model: six bits at a time, most significant first.
std::string reference_base64(std::string_view bytes) {
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char byte : bytes) {
    // At most five bits wait here from earlier bytes. Older bits, already written, move up and
    // fall off the top, and the mask of 63 hides those still present.
    bits = bits << 8 | static_cast<unsigned char>(byte);
    // Writes a digit for each full six bits, from the top down. For "fo", the first byte gives 25
    // or "Z" and leaves two bits; the second completes 38 or "m" and leaves four.
    for (count += 8; count >= 6; count -= 6) out += alphabet[(bits >> (count - 6)) & 63];
  }
  // The two or four bits left over are filled with zeros on the right: the 1111 left from "fo"
  // becomes 111100, which is 60 or "8". One "=" then brings the length to four.
  if (count != 0) out += alphabet[(bits << (6 - count)) & 63];
  while (out.size() % 4 != 0) out += '=';
  return out;
}

TEST(SourceMapUrlTest, MatchesAPlainEncoderOverEveryByteValue) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(255 - i);
  // The step is one up to length 8, so every remainder by three is met early, and then grows with
  // the length. The later heads are longer than 256 bytes and so hold every byte value.
  for (std::size_t length = 0; length <= bytes.size(); length += 1 + length / 8) {
    const std::string_view head = std::string_view(bytes).substr(0, length);
    ASSERT_EQ(source_map_url(head), std::string(kUrlPrefix) + reference_base64(head)) << length;
  }
}

// The whole path in one go, from decoded map to encoded map to JSON to URL.
TEST(SourceMapUrlTest, CarriesTheSourceMapJson) {
  EXPECT_EQ(source_map_url(source_map_json(encode_source_map(unedited_abc()))),
            std::string(kUrlPrefix) +
                "eyJ2ZXJzaW9uIjozLCJtYXBwaW5ncyI6IkFBQUEiLCJuYW1lcyI6W10sInNvdXJjZXMiOltudWxsXSwic2"
                "91cmNlc0NvbnRlbnQiOltdLCJmaWxlIjpudWxsfQ==");
}

}  // namespace
}  // namespace quillet

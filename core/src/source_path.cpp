/*
 * Splits a source path or URL into its parts, normalizes the path part and joins the parts again
 * as text. The root and the source are joined first, so the joined text alone decides the kind.
 * read_url picks that kind by prefix and gives the path a leading '/', which normalize_path relies
 * on and the final switch takes off again for relative paths. One Url value passes through these
 * steps, and nothing is kept between calls.
 */
#include "source_path.h"

#include <cctype>
#include <vector>

namespace quillet {
namespace {

// In the order of how much of a URL they carry: a relative input takes what it lacks from a
// base of a higher kind.
enum class UrlKind { Empty, Hash, Query, RelativePath, AbsolutePath, SchemeRelative, Absolute };

// Parts keep their own delimiters, so appending them rebuilds the URL and an absent part adds
// nothing; only the "//" after the scheme is not stored. The strings are copies, which lets
// read_url parse a temporary.
struct Url {
  std::string scheme;  // with its ':'
  std::string user;    // with its '@'
  std::string host;
  std::string port;  // with its ':'
  std::string path;  // starts with '/'
  std::string query;
  std::string hash;
  UrlKind kind = UrlKind::Empty;
};

// The cast matters: std::isalnum is undefined for a negative char, as a UTF-8 byte may be.
bool is_scheme_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '+' || c == '.' ||
         c == '-';
}

// The length of a leading "scheme://", or 0.
std::size_t scheme_length(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_scheme_char(text[i])) ++i;
  if (i == 0 || text.substr(i, 3) != "://") return 0;
  return i + 1;
}

// Takes the longest prefix of `rest` free of the characters of `stops`.
std::string take_until(std::string_view& rest, std::string_view stops) {
  // When no stop character is found, npos is cut down to the size and the whole rest is taken.
  const std::size_t end = std::min(rest.find_first_of(stops), rest.size());
  std::string taken(rest.substr(0, end));
  rest.remove_prefix(end);
  return taken;
}

// The path, query and hash that follow the authority (or stand alone).
void read_path_query_hash(std::string_view rest, Url& url) {
  url.path = take_until(rest, "#?");
  if (!rest.empty() && rest[0] == '?') url.query = take_until(rest, "#");
  if (!rest.empty() && rest[0] == '#') url.hash = std::string(rest);
}

// "scheme://user@host:port/path?query#hash"; `text` starts with a scheme and "//".
Url read_absolute(std::string_view text, std::size_t scheme_size) {
  Url url;
  url.kind = UrlKind::Absolute;
  url.scheme = std::string(text.substr(0, scheme_size));
  std::string_view rest = text.substr(scheme_size + 2);
  if (const std::size_t at = rest.find_first_of("@/#?");
      at != std::string_view::npos && rest[at] == '@') {
    url.user = std::string(rest.substr(0, at + 1));
    rest.remove_prefix(at + 1);
  }
  url.host = take_until(rest, ":/#?");
  if (rest.size() > 1 && rest[0] == ':' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
    std::size_t end = 1;
    while (end < rest.size() && std::isdigit(static_cast<unsigned char>(rest[end]))) ++end;
    url.port = std::string(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  // No path is the root's.
  if (!rest.empty() && rest[0] == '/') {
    url.path = take_until(rest, "#?");
  } else {
    url.path.assign(1, '/');
  }
  if (!rest.empty() && rest[0] == '?') url.query = take_until(rest, "#");
  if (!rest.empty() && rest[0] == '#') url.hash = std::string(rest);
  return url;
}

// "file:" URLs: an authority only after "//" and unless it starts with a drive letter.
Url read_file_url(std::string_view text) {
  Url url;
  url.kind = UrlKind::Absolute;
  url.scheme = "file:";
  std::string_view rest = text.substr(5);
  if (rest.substr(0, 2) == "//") {
    const bool drive =
        rest.size() >= 4 && std::islower(static_cast<unsigned char>(rest[2])) && rest[3] == ':';
    if (!drive) {
      rest.remove_prefix(2);
      url.host = take_until(rest, "/#?");
    } else {
      rest.remove_prefix(2);
    }
  }
  read_path_query_hash(rest, url);
  if (url.path.empty() || url.path[0] != '/') url.path = "/" + url.path;
  return url;
}

Url read_url(std::string_view text) {
  if (text.substr(0, 2) == "//") {
    // The borrowed "http:" (5 characters) only lets read_absolute parse the authority; it is
    // cleared below.
    Url url = read_absolute(std::string("http:").append(text), 5);
    url.scheme.clear();
    url.kind = UrlKind::SchemeRelative;
    return url;
  }
  if (!text.empty() && text[0] == '/') {
    Url url;
    url.kind = UrlKind::AbsolutePath;
    read_path_query_hash(text, url);
    return url;
  }
  if (text.substr(0, 5) == "file:") return read_file_url(text);
  if (const std::size_t scheme = scheme_length(text); scheme != 0)
    return read_absolute(text, scheme);
  Url url;
  read_path_query_hash(text, url);
  url.path = "/" + url.path;
  url.kind = text.empty()     ? UrlKind::Empty
             : text[0] == '?' ? UrlKind::Query
             : text[0] == '#' ? UrlKind::Hash
                              : UrlKind::RelativePath;
  return url;
}

// For "/a/../../b" a relative URL gets "/../b", any other kind "/b".
void normalize_path(Url& url) {
  const bool relative = url.kind <= UrlKind::RelativePath;
  // These views point into url.path, so it may be replaced only once the new text is built.
  std::vector<std::string_view> kept;
  std::size_t real = 0;  // directories kept that a ".." can take away
  bool trailing_slash = false;
  const std::string_view path = url.path;
  // The "<=" lets a path ending in '/' yield a last empty piece, which sets trailing_slash.
  for (std::size_t from = 1; from <= path.size();) {
    std::size_t end = path.find('/', from);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view piece = path.substr(from, end - from);
    from = end + 1;
    if (piece.empty()) {
      trailing_slash = true;
      continue;
    }
    trailing_slash = false;
    if (piece == ".") continue;
    if (piece == "..") {
      // A ".." is kept only while `real` is 0, so here the last kept piece is a directory. Its
      // slash stays: "a/b/.." becomes "a/".
      if (real != 0) {
        trailing_slash = true;
        --real;
        kept.pop_back();
      } else if (relative) {
        kept.push_back(piece);
      }
      continue;
    }
    kept.push_back(piece);
    ++real;
  }
  std::string normal;
  for (const std::string_view piece : kept) normal.append("/").append(piece);
  // A kept ".." at the end gets no slash: "../" becomes "..".
  if (normal.empty() || (trailing_slash && !normal.ends_with("/.."))) normal += '/';
  url.path = std::move(normal);
}

bool starts_relative(std::string_view text) {
  return !text.empty() && (text[0] == '.' || text[0] == '?' || text[0] == '#');
}

}  // namespace

std::string resolve_source(std::string_view source, const std::optional<std::string>& source_root) {
  std::string input;
  // A root that already ends in '/' does no harm in "src/" plus "a.js": the empty piece of
  // "src//a.js" is dropped later.
  if (source_root && !source_root->empty()) input = *source_root + '/';
  input.append(source);
  if (input.empty()) return input;
  Url url = read_url(input);
  normalize_path(url);
  const std::string query_hash = url.query + url.hash;
  switch (url.kind) {
    case UrlKind::Empty:
    case UrlKind::Hash:
    case UrlKind::Query:
      return query_hash;
    case UrlKind::RelativePath: {
      const std::string path = url.path.substr(1);
      // "a/.." leaves no path and gives ".", while "a/..?q" gives "?q".
      if (path.empty()) return query_hash.empty() ? "." : query_hash;
      // Normalizing drops a leading "./", so it is put back: "./a/../b" gives "./b", but "./../b"
      // gives "../b".
      if (starts_relative(input) && !starts_relative(path)) return "./" + path + query_hash;
      return path + query_hash;
    }
    case UrlKind::AbsolutePath:
      return url.path + query_hash;
    default:
      // The scheme is empty for a scheme-relative URL, so its text starts with "//" again.
      return url.scheme + "//" + url.user + url.host + url.port + url.path + query_hash;
  }
}

}  // namespace quillet

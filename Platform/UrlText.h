#pragma once
// Making URL text: percent-escaping, query strings and file URLs.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zovud::desktop {

// Escapes every byte except letters, digits, "-._~" and the bytes in i_keep.
std::string PercentEncode(std::string_view i_text, std::string_view i_keep = {});

// "k=v&k2=v2" with every key and value fully escaped, so a value's own
// spaces, '&' and '=' cannot change the query's shape.
std::string MakeQuery(const std::vector<std::pair<std::string, std::string>>& i_pairs);

// The text as a URL: it must start with a scheme ("https:"); bytes that may
// not stand in a URL (blanks, controls, non-ASCII, quotes, braces, a '%' that
// starts no escape) are escaped, the URL's own delimiters are kept. Nothing
// when the text is no URL.
std::optional<std::string> MakeURL(std::string_view i_text);

// "file://" and the escaped absolute path.
std::string FileURLFromPath(std::string_view i_absolutePath);

} // namespace zovud::desktop

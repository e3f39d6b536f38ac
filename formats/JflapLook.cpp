// How a file is known for this format, apart from its reader: the page,
// which has no reader for it, knows its files by the same test.
#include "JflapFormat.h"

bool JflapFormat::LooksLike(std::string_view bytes) const
{
    const std::string_view head = bytes.substr(0, 4096);
    return head.find("<structure") != std::string_view::npos;
}

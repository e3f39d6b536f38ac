// How a file is known for this format, apart from its reader: the page,
// which has no reader for it, knows its files by the same test.
#include "TuringIoFormat.h"

bool TuringIoFormat::LooksLike(std::string_view bytes) const
{
    const std::string_view head = bytes.substr(0, 65536);
    return head.find("start state") != std::string_view::npos && head.find("table") != std::string_view::npos;
}

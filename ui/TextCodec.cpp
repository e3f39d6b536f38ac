#include "TextCodec.h"

#include "FileText.h"
#include "TapeAlphabet.h"

// The crossing itself is the machine files' (FileText), so the window and the
// files read every byte alike.
QString FromCp1251(std::string_view bytes)
{
    const std::string utf8 = Cp1251ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp1251(const QString& text, QString* unencodable)
{
    const QByteArray utf8 = text.toUtf8();
    std::string bad;
    std::string out = Utf8ToCp1251(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), &bad);
    if (unencodable)
        *unencodable = QString::fromStdString(bad);
    return out;
}

QString FromUtf8(std::string_view bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

QString TapeCellText(std::string_view bytes, const TapeAlphabet& alphabet)
{
    if (bytes.size() != 1)
        return FromCp1251(bytes);
    const char code = bytes.front();
    if (alphabet.IsSymbolCode(code) || static_cast<unsigned char>(code) < 0x80)
        return FromUtf8(alphabet.CellText(code));
    return FromCp1251(bytes);
}

char TypedSymbolCode(const QString& text, const TapeAlphabet& alphabet)
{
    if (text == QStringLiteral(" "))
        return ' ';
    const QByteArray utf8 = text.toUtf8();
    return alphabet.CodeOfText(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString ShownCharacter(const QString& character)
{
    const char16_t code = character.size() == 1 ? character[0].unicode() : u' ';
    if (code >= 0x20 && code != 0x7f)
        return character;
    switch (code) {
    case '\r':
    case '\n': return QStringLiteral("Enter");
    case '\b': return QStringLiteral("Backspace");
    case '\t': return QStringLiteral("Tab");
    case 0x1b: return QStringLiteral("Esc");
    default: return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
    }
}

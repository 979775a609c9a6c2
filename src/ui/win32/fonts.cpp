/*
 * Chooses a face the system really has and builds GDI fonts from it. createFont passes the
 * designed face through availableFace, which asks systemHasFace and falls back to interfaceFace;
 * createInterfaceFont starts from interfaceFace directly. The UniqueFont returned owns the font.
 */
#include "ui/win32/fonts.h"

#include <map>

#include "sys/win32/wide.h"
#include "ui/win32/scaling.h"

namespace ui::win32 {
namespace {

constexpr int kPointsPerInch = 72;
constexpr int kDesignDpi = 96;

struct ScreenDc {
    HDC dc = ::GetDC(nullptr);
    ~ScreenDc() { ::ReleaseDC(nullptr, dc); }
};

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration: one match is enough.
    return 0;
}

bool systemHasFace(const std::wstring& face) {
    // Each face is looked up once and its answer kept, so a font installed later isn't noticed
    // while the program runs.
    static std::map<std::wstring, bool> known;
    if (auto it = known.find(face); it != known.end()) return it->second;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    // One character short of the array: the zeroed structure supplies the ending null, and a
    // longer name is cut.
    face.copy(query.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    ScreenDc screen;
    ::EnumFontFamiliesExW(screen.dc, &query, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    known[face] = found;
    return found;
}

}  // namespace

std::wstring interfaceFace() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return metrics.lfMessageFont.lfFaceName;
    return L"Tahoma";
}

std::wstring availableFace(const std::u16string& designedFace, FontFamily family) {
    const std::wstring designed(sys::win32::wide(designedFace), designedFace.size());
    if (designed == L"MS Sans Serif") {
        // The order matters: the scalable face is tried before the bitmap one.
        for (const wchar_t* face : {L"Microsoft Sans Serif", L"MS Sans Serif"})
            if (systemHasFace(face)) return face;
        return interfaceFace();
    }
    if (!designed.empty() && systemHasFace(designed)) return designed;
    // No such face: an empty name lets the font mapper choose by family.
    return family == FontFamily::SansSerif ? interfaceFace() : std::wstring();
}

UniqueFont createFont(const Font& font, int dpi, int pointSize) {
    LOGFONTW description{};
    // A negative height asks for the height of the characters, not of the cell with its internal
    // leading. Ten points at 96 dpi give 10 * 96 / 72, rounded to 13, so -13; at 144 dpi they give
    // -20.
    description.lfHeight = pointSize > 0 ? -::MulDiv(pointSize, dpi, kPointsPerInch) : -scaled(font.heightPixels, dpi);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = RUSSIAN_CHARSET;
    description.lfOutPrecision = OUT_TT_PRECIS;
    description.lfQuality = CLEARTYPE_QUALITY;
    description.lfPitchAndFamily = VARIABLE_PITCH | (font.family == FontFamily::Serif ? FF_ROMAN : FF_SWISS);
    availableFace(font.face, font.family).copy(description.lfFaceName, LF_FACESIZE - 1);
    return UniqueFont(::CreateFontIndirectW(&description));
}

UniqueFont createInterfaceFont(int pointSize) {
    LOGFONTW description{};
    // The dpi is fixed, so 9 points are -12 on every screen.
    description.lfHeight = -::MulDiv(pointSize, kDesignDpi, kPointsPerInch);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    interfaceFace().copy(description.lfFaceName, LF_FACESIZE - 1);
    return UniqueFont(::CreateFontIndirectW(&description));
}

}  // namespace ui::win32

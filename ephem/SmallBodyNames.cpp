#include "SmallBodyNames.h"

#include "SmallBodyPick.h"

#include <array>

namespace {

struct RussianName {
    int number;                  // minor planet number, 0 for a comet
    std::string_view designation; // a comet's designation, empty for an asteroid
    std::string_view name;
};

// The bodies a Russian reader knows by a Russian name: the first asteroids,
// those spacecraft visited, the large trans-Neptunian ones and the famous
// comets. Pluto is one of the nine planets here and stays out.
constexpr std::array kRussianNames{
    RussianName{1, "", "Церера"},
    RussianName{2, "", "Паллада"},
    RussianName{3, "", "Юнона"},
    RussianName{4, "", "Веста"},
    RussianName{5, "", "Астрея"},
    RussianName{6, "", "Геба"},
    RussianName{7, "", "Ирида"},
    RussianName{8, "", "Флора"},
    RussianName{10, "", "Гигея"},
    RussianName{16, "", "Психея"},
    RussianName{21, "", "Лютеция"},
    RussianName{243, "", "Ида"},
    RussianName{433, "", "Эрос"},
    RussianName{588, "", "Ахиллес"},
    RussianName{624, "", "Гектор"},
    RussianName{951, "", "Гаспра"},
    RussianName{2060, "", "Хирон"},
    RussianName{25143, "", "Итокава"},
    RussianName{50000, "", "Квавар"},
    RussianName{90377, "", "Седна"},
    RussianName{99942, "", "Апофис"},
    RussianName{101955, "", "Бенну"},
    RussianName{136108, "", "Хаумеа"},
    RussianName{136199, "", "Эрида"},
    RussianName{136472, "", "Макемаке"},
    RussianName{162173, "", "Рюгу"},
    RussianName{0, "1P", "комета Галлея"},
    RussianName{0, "2P", "комета Энке"},
    RussianName{0, "9P", "комета Темпеля 1"},
    RussianName{0, "19P", "комета Борелли"},
    RussianName{0, "21P", "комета Джакобини — Циннера"},
    RussianName{0, "55P", "комета Темпеля — Туттля"},
    RussianName{0, "67P", "комета Чурюмова — Герасименко"},
    RussianName{0, "81P", "комета Вильда 2"},
    RussianName{0, "109P", "комета Свифта — Туттля"},
    RussianName{0, "C/1995 O1", "комета Хейла — Боппа"},
    RussianName{0, "C/1996 B2", "комета Хякутакэ"},
};

constexpr std::string_view kCometWord = "комета ";

} // namespace

std::string_view RussianSmallBodyName(const SmallBodyElements& body)
{
    for (const RussianName& row : kRussianNames) {
        if (row.number > 0 ? body.number == row.number
                           : body.kind == SmallBodyClass::Comet && body.designation == row.designation)
            return row.name;
    }
    return {};
}

std::string SmallBodyShownName(const SmallBodyElements& body)
{
    if (const std::string_view russian = RussianSmallBodyName(body); !russian.empty())
        return std::string(russian);
    if (body.kind != SmallBodyClass::Comet && !body.name.empty())
        return body.name;
    return SmallBodyLabel(body);
}

std::string FoldedName(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') {
            out += char(c - 'A' + 'a');
            continue;
        }
        if ((c == 0xD0 || c == 0xD1) && i + 1 < text.size()) {
            const auto d = static_cast<unsigned char>(text[i + 1]);
            ++i;
            // Ё and ё, U+0401 and U+0451, as е, U+0435.
            if ((c == 0xD0 && d == 0x81) || (c == 0xD1 && d == 0x91)) {
                out += "\xD0\xB5";
            } else if (c == 0xD0 && d >= 0x90 && d <= 0x9F) { // А ... П, U+0410 ... U+041F
                out += char(0xD0);
                out += char(d + 0x20);
            } else if (c == 0xD0 && d >= 0xA0 && d <= 0xAF) { // Р ... Я, U+0420 ... U+042F
                out += char(0xD1);
                out += char(d - 0x20);
            } else {
                out += char(c);
                out += char(d);
            }
            continue;
        }
        out += char(c);
    }
    return out;
}

bool SmallBodyAnswersToName(const SmallBodyElements& body, std::string_view query)
{
    if (SmallBodyAnswersTo(body, query))
        return true;
    const std::string wanted = FoldedName(query);
    if (const std::string_view russian = RussianSmallBodyName(body); !russian.empty()) {
        const std::string folded = FoldedName(russian);
        if (folded == wanted)
            return true;
        if (folded.starts_with(kCometWord) && folded.substr(kCometWord.size()) == wanted)
            return true;
    }
    return FoldedName(SmallBodyLabel(body)) == wanted;
}

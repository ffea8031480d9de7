// The SVG writer of the stand-in's pictures, and the twins of an overlay.
// (tests/e2e/test_svg_pictures.sh renders real pictures and reads their
// pixels.)
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <standin/picture.hpp>

#include "host_fixture.hpp"
#include "picture/svg_picture.hpp"
#include "picture/twin_index.hpp"

namespace {

using standin::Object;
using standin::picture::Emphasis;
using standin::picture::TwinIndex;

constexpr std::array<double, 2> kOffset{0.05, 0.025};

Object line(double x1, double y1, double x2, double y2) {
    Object o;
    o.type = RQ_line_type;
    o.line = std::make_unique<standin::Line>();
    o.line->start = {x1, y1, 0};
    o.line->end = {x2, y2, 0};
    return o;
}

Object arc(double x, double y, double radius) {
    Object o;
    o.type = RQ_circle_type;
    o.arc = std::make_unique<standin::Arc>();
    o.arc->centre = {x, y, 0};
    o.arc->radius = radius;
    o.arc->end_angle = 3.0;
    return o;
}

Object note(double x, double y, const std::string& text) {
    Object o;
    o.type = RQ_drafting_entity_type;
    o.drafting = std::make_unique<standin::Drafting>();
    o.drafting->origin = {x, y, 0};
    o.drafting->text = {text};
    return o;
}

TEST(TwinIndexTest, FindsTheSameGeometryAtTheOffset) {
    TwinIndex twins(kOffset);
    // 0.0625 mm is 62.5 thousandths: a value on the edge of two cells.
    for (const Object& o :
         {line(0, 0, 10, 5), line(0.0625, 1.0625, 7, 7), arc(5, 5, 2), note(3, 3, "BOSS 40")})
        twins.add(o);
    const double dx = kOffset[0], dy = kOffset[1];
    struct Case {
        const char* what;
        Object second;
        bool twin;
    };
    const Case cases[] = {
        {"line at the offset", line(dx, dy, 10 + dx, 5 + dy), true},
        {"line reversed", line(10 + dx, 5 + dy, dx, dy), true},
        {"line on a cell's edge", line(0.0625 + dx, 1.0625 + dy, 7 + dx, 7 + dy), true},
        {"line not moved", line(0, 0, 10, 5), false},
        // Within half a thousandth the cell is the same; just past it, not.
        {"line 0.4 thousandths further", line(dx + 0.0004, dy, 10 + dx + 0.0004, 5 + dy), true},
        {"line 0.6 thousandths further", line(dx + 0.0006, dy, 10 + dx + 0.0006, 5 + dy), false},
        {"line moved further", line(dx + 0.01, dy, 10 + dx + 0.01, 5 + dy), false},
        {"arc at the offset", arc(5 + dx, 5 + dy, 2), true},
        {"arc of another radius", arc(5 + dx, 5 + dy, 2.5), false},
        {"note at the offset", note(3 + dx, 3 + dy, "BOSS 40"), true},
        {"note of another text", note(3 + dx, 3 + dy, "BOSS 55"), false},
        {"line where a note was", line(3 + dx, 3 + dy, 3 + dx, 3 + dy), false},
    };
    for (const Case& c : cases) EXPECT_EQ(twins.has_twin(c.second), c.twin) << c.what;
}

// A first-layer value within the tolerance of a cell's edge is found from
// both cells; just past it, only from its nearest.
TEST(TwinIndexTest, ValuesNearACellsEdgeWithinTheToleranceAndJustPast) {
    const double edge = 0.0625;  // 62.5 thousandths
    const struct {
        double first;
        bool from_below, from_above;  // twins of 0.0624 and of 0.0626
    } cases[] = {{edge, true, true},
                 {edge + 0.999e-6, true, true},
                 {edge + 1.001e-6, false, true},
                 {edge - 0.999e-6, true, true},
                 {edge - 1.001e-6, true, false}};
    const double dx = kOffset[0], dy = kOffset[1];
    for (const auto& c : cases) {
        TwinIndex twins(kOffset);
        twins.add(line(c.first, 0, 5, 5));
        EXPECT_EQ(twins.has_twin(line(0.0624 + dx, dy, 5 + dx, 5 + dy)), c.from_below)
            << c.first - edge;
        EXPECT_EQ(twins.has_twin(line(0.0626 + dx, dy, 5 + dx, 5 + dy)), c.from_above)
            << c.first - edge;
    }
}

TEST(SvgPictureTest, WritesSheetMillimetresUpwardWithALegend) {
    using namespace standin;
    picture::Picture p;
    p.title = "a & \xE9";  // session texts are ISO-8859-1
    p.box = {0, 0, 200, 100};
    cgm::SceneGroup scene;
    scene.clip = {0, 0, 100, 100};
    scene.strokes.push_back({{{10, 10}, {150, 10}}, 4, 2, 1});  // cut at the clip box
    scene.labels.push_back({{20, 30}, "<up>", 5, 90, 2});
    scene.labels.push_back({{120, 30}, "outside", 5, 0, 2});
    p.groups.push_back({scene, Emphasis::faint, "layer2 twin"});
    p.legend.push_back({5, Emphasis::strong, "layer 2"});
    EXPECT_EQ(picture::svg_text(p),
              R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="200mm" height="105.4mm" viewBox="0 -5.4 200 105.4">
<title>a &amp; )svg"
              "\xC3\xA9"
              R"svg(</title>
<rect x="0" y="-5.4" width="200" height="105.4" fill="#ffffff"/>
<g transform="matrix(1 0 0 -1 0 94.6)" fill="none" stroke-linecap="round" stroke-linejoin="round" font-family="sans-serif">
<g class="layer2 twin" opacity="0.3">
<polyline points="10,10 100,10" stroke="#d20000" stroke-width="0.35" stroke-dasharray="3 1.5"/>
<text transform="matrix(0 1 1 0 20 30)" font-size="5" fill="#009600">&lt;up&gt;</text>
</g>
<g class="legend">
<polyline points="2,-2.9 8,-2.9" stroke="#be00be" stroke-width="0.875"/>
<text transform="matrix(1 0 0 -1 10 -3.6)" font-size="2" fill="#000000">layer 2</text>
</g>
</g>
</svg>
)svg");
}

// Texts of every byte class (controls become blanks, Latin-1 becomes UTF-8),
// and colours beyond the named ones in strokes, labels and the legend: the
// wheel above 15, clamped to 0..255.
TEST(SvgPictureTest, ControlBytesAndColoursBeyondTheNamedOnes) {
    using namespace standin;
    picture::Picture p;
    p.title = "T\x01\t\n\r\x1F \x7F\x80\xFF";
    p.box = {0, 0, 100, 50};
    cgm::SceneGroup scene;
    scene.clip = p.box;
    scene.strokes.push_back({{{10, 10}, {20, 10}}, 300, 1, 0});
    scene.labels.push_back({{10, 20}, "a\x01<\x1F\xE4", 5, 0, 16});
    scene.labels.push_back({{10, 30}, "\x02", 5, 0, -1});
    p.groups.push_back({scene, Emphasis::normal, "g\x01h"});
    for (int colour : {0, 2, 15, 16, 17, 255, 256, -1})
        p.legend.push_back({colour, Emphasis::normal, "c" + std::to_string(colour) + "\x01"});
    EXPECT_EQ(picture::svg_text(p), R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="65.3mm" viewBox="0 -15.3 100 65.3">
<title>T      )svg"
                                    "\x7F\xC2\x80\xC3\xBF"
                                    R"svg(</title>
<rect x="0" y="-15.3" width="100" height="65.3" fill="#ffffff"/>
<g transform="matrix(1 0 0 -1 0 34.7)" fill="none" stroke-linecap="round" stroke-linejoin="round" font-family="sans-serif">
<g class="g h">
<polyline points="10,10 20,10" stroke="#135680" stroke-width="0.25"/>
<text transform="matrix(1 0 0 -1 10 20)" font-size="5" fill="#e62222">a &lt; )svg"
                                    "\xC3\xA4"
                                    R"svg(</text>
<text transform="matrix(1 0 0 -1 10 30)" font-size="5" fill="#ffffff"> </text>
</g>
<g class="legend">
<polyline points="1,-1.45 4,-1.45" stroke="#ffffff" stroke-width="0.35"/>
<text transform="matrix(1 0 0 -1 5 -1.8)" font-size="1" fill="#000000">c0 </text>
<polyline points="1,-3.25 4,-3.25" stroke="#009600" stroke-width="0.35"/>
<text transform="matrix(1 0 0 -1 5 -3.6)" font-size="1" fill="#000000">c2 </text>
<polyline points="1,-5.05 4,-5.05" stroke="#00286e" stroke-width="0.35"/>
<text transform="matrix(1 0 0 -1 5 -5.4)" font-size="1" fill="#000000">c15 </text>
<polyline points="1,-6.85 4,-6.85" stroke="#e62222" stroke-width="0.35"/>
<text transform="matrix(1 0 0 -1 5 -7.2)" font-size="1" fill="#000000">c16 </text>
<polyline points="1,-8.65 4,-8.65" stroke="#b3781b" stroke-width="0.35"/>
<text transform="matrix(1 0 0 -1 5 -9)" font-size="1" fill="#000000">c17 </text>
<polyline points="1,-10.45 4,-10.45" stroke="#135680" stroke-width="0.35"/>
<text transform="matrix(1 0 0 -1 5 -10.8)" font-size="1" fill="#000000">c255 </text>
<polyline points="1,-12.25 4,-12.25" stroke="#135680" stroke-width="0.35"/>
<text transform="matrix(1 0 0 -1 5 -12.6)" font-size="1" fill="#000000">c256 </text>
<polyline points="1,-14.05 4,-14.05" stroke="#ffffff" stroke-width="0.35"/>
<text transform="matrix(1 0 0 -1 5 -14.4)" font-size="1" fill="#000000">c-1 </text>
</g>
</g>
</svg>
)svg");
}

// The work view's legend names each layer's colour, the named ones and those
// beyond, with the file a layer holds (a control byte there becomes a blank),
// and the overlay's twins and changes.
class WorkViewPictureTest : public HostTest {
  protected:
    // Each legend entry of the picture: its stroke's colour, then its text.
    std::vector<std::string> legend_entries(const std::string& file) const {
        const std::string svg = read_file(file);
        const std::string legend = svg.substr(svg.find("<g class=\"legend\">"));
        static const std::regex kEntry(
            R"re(stroke="(#[0-9a-f]{6})"[\s\S]*?<text[^>]*>([^<]*)</text>)re");
        std::vector<std::string> entries;
        for (auto it = std::sregex_iterator(legend.begin(), legend.end(), kEntry);
             it != std::sregex_iterator(); ++it)
            entries.push_back((*it)[1].str() + " " + (*it)[2].str());
        return entries;
    }
};

TEST_F(WorkViewPictureTest, LegendNamesEveryColourAndTheLayersFiles) {
    standin::PartBuilder b("legend");
    auto add_line = [&b](int layer, int colour, double x, double y) {
        b.add(RQ_line_type, 0,
              {{"layer", layer},
               {"color", colour},
               {"line", {{"start", {x, y, 0}}, {"end", {x + 10, y, 0}}}}});
    };
    add_line(1, 15, 0, 0);
    add_line(2, 16, 0.05, 0.025);  // the twin of layer 1's line
    add_line(2, 0, 0, 5);          // what changed
    add_line(3, 255, 0, 10);
    add_line(4, 256, 0, 15);
    add_line(5, -1, 0, 20);
    standin::PictureOptions options;
    options.overlay = true;
    options.legend = {{1, "a\x01.cgm"}, {2, "b\xE4.cgm"}};
    std::string error;
    ASSERT_TRUE(
        standin::write_part_picture(b.open(path("legend.prt")), options, path("legend.svg"), error))
        << error;
    const std::vector<std::string> expected = {
        "#00286e layer 1, navy (15): a .cgm, 1 object",
        "#e62222 layer 2, colour 16: b\xC3\xA4.cgm, 1 object with a twin on layer 1 moved by "
        "(0.05, 0.025): faint",
        "#ffffff layer 2, white (0): b\xC3\xA4.cgm, 1 object without a twin on layer 1, what "
        "changed: strong",
        "#135680 layer 3, colour 255, 1 object",
        "#135680 layer 4, colour 256, 1 object",
        "#ffffff layer 5, colour -1, 1 object"};
    EXPECT_EQ(legend_entries(path("legend.svg")), expected);
}

// The named colours 1 to 15, one layer each, as the legend names and draws them.
TEST_F(WorkViewPictureTest, LegendNamesTheFifteenNamedColours) {
    const std::vector<std::string> named = {
        "#000000 black",  "#009600 green", "#0096aa cyan", "#d20000 red",    "#be00be magenta",
        "#be9600 yellow", "#808080 grey",  "#0000d2 blue", "#e66e00 orange", "#6e00a0 purple",
        "#8c5014 brown",  "#648200 olive", "#006478 teal", "#dc508c pink",   "#00286e navy"};
    standin::PartBuilder b("named");
    std::vector<std::string> expected;
    for (int colour = 1; colour <= 15; ++colour) {
        b.add(RQ_line_type, 0,
              {{"layer", colour},
               {"color", colour},
               {"line", {{"start", {0, colour, 0}}, {"end", {10, colour, 0}}}}});
        const std::string& entry = named[colour - 1];
        expected.push_back(entry.substr(0, 7) + " layer " + std::to_string(colour) + ", " +
                           entry.substr(8) + " (" + std::to_string(colour) + "), 1 object");
    }
    std::string error;
    ASSERT_TRUE(
        standin::write_part_picture(b.open(path("named.prt")), {}, path("named.svg"), error))
        << error;
    EXPECT_EQ(legend_entries(path("named.svg")), expected);
}

}  // namespace

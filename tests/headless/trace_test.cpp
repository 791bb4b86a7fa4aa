/*
 * Pins down the exact text of the trace: how strings, numbers and whole events become JSON, and
 * how Trace stamps, stores and passes on events. The helper functions are tested first, then
 * TraceEvent::toJson, which puts time, kind and fields on one line. The last test drives a Trace
 * with a clock and a sink set beforehand, and reads the results both from the sink and from the
 * stored events. Comparisons are mostly on complete strings, so a change in field order, spacing
 * or number format fails here.
 */
#include "engine/headless/trace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine::headless {
namespace {

TEST(TraceJson, StringsEscapeQuotesBackslashesAndControlCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\res", "\"C:\\\\res\""},
        {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"Marker Felt.ttf", "\"Marker Felt.ttf\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        // Bytes that are not UTF-8 would make the line unreadable as JSON.
        {"bad \xff\xfe end", "\"bad \\ufffd\\ufffd end\""},
        {"cut \xe2\x82", "\"cut \\ufffd\\ufffd\""},
        {"overlong \xc0\xaf", "\"overlong \\ufffd\\ufffd\""},
        {"surrogate \xed\xa0\x80", "\"surrogate \\ufffd\\ufffd\\ufffd\""},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonString(c.in), c.out) << c.in;
}

TEST(TraceJson, UnquoteReversesEncoding) {
    for (const std::string& s : std::vector<std::string>{"", "plain", "say \"hi\" \\ /", "a\nb\tc", std::string("\0\x1f", 2),
                                std::string("caf\xc3\xa9")})
        EXPECT_EQ(jsonUnquote(jsonString(s)), s);
    // The encoder leaves valid UTF-8 as it is, so the round trip above does not reach surrogate
    // pairs. Here 0xd83d and 0xde00 combine to 0x10000 + 0x3d * 0x400 + 0x200 = 0x1f600, which is
    // the four UTF-8 bytes expected.
    EXPECT_EQ(jsonUnquote("\"\\ud83d\\ude00\""), "\xf0\x9f\x98\x80");
    // Input that is not a complete, valid JSON string gives nullopt: a bare number, a missing
    // closing quote, or an unknown escape.
    EXPECT_EQ(jsonUnquote("3"), std::nullopt);
    EXPECT_EQ(jsonUnquote("\"open"), std::nullopt);
    EXPECT_EQ(jsonUnquote("\"bad \\q\""), std::nullopt);
}

TEST(TraceJson, NumbersAreFiniteAndShort) {
    EXPECT_EQ(jsonNumber(1.0), "1");
    EXPECT_EQ(jsonNumber(0.5), "0.5");
    EXPECT_EQ(jsonNumber(-2.25), "-2.25");
    EXPECT_EQ(jsonNumber(-0.0), "0");
    // JSON has no way to write NaN or infinity, so both become 0 and the line stays readable.
    EXPECT_EQ(jsonNumber(std::nan("")), "0");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::infinity()), "0");
    // Widened to double, 0.1f is about 0.10000000149, so floats need their own shortest form to
    // print as 0.1.
    EXPECT_EQ(jsonFloat(0.1f), "0.1");
    EXPECT_EQ(jsonFloat(383.0f), "383");
    EXPECT_EQ(jsonFloat(-std::numeric_limits<float>::infinity()), "0");
    // Round trip: the printed float reads back as the same float.
    for (float v : {0.016666668f, 1.0f / 3.0f, 340.5f, 1e-7f, 123456.78f})
        EXPECT_EQ(std::stof(jsonFloat(v)), v);
}

TEST(TraceJson, EventLineHasTimeWithThreeDecimalsThenKindThenFields) {
    TraceEvent e;
    e.t = 1.0 / 60.0;
    e.ev = "scene";
    e.fields = {textField("name", "PlayArea")};
    EXPECT_EQ(e.toJson(), R"({"t":0.017,"ev":"scene","name":"PlayArea"})");

    e.t = 0.0;
    e.ev = "end";
    e.fields.clear();
    EXPECT_EQ(e.toJson(), R"({"t":0.000,"ev":"end"})");

    e.t = 2.5;
    e.ev = "sound";
    e.fields = {textField("op", "music"), textField("file", "BackgroundSound.mp3"), boolField("loop", true),
                intField("id", 3), floatField("music", 0.0f), TraceField{"root", "{\"type\":\"Scene\"}"},
                TraceField{"empty", ""}};
    // Field values go into the line as raw JSON, which is why root appears as a nested object
    // without quotes. An empty value becomes null, because nothing after the colon would break the
    // line.
    EXPECT_EQ(e.toJson(),
              R"({"t":2.500,"ev":"sound","op":"music","file":"BackgroundSound.mp3","loop":true,"id":3,)"
              R"("music":0,"root":{"type":"Scene"},"empty":null})");
}

TEST(TraceJson, TimeRoundsToTheNearestMillisecondOverALongRun) {
    TraceEvent e;
    e.ev = "x";
    e.t = 3600.0 * 60.0 / 60.0 + 59.0 / 60.0;  // an hour and 59 frames
    EXPECT_EQ(e.toJson(), R"({"t":3600.983,"ev":"x"})");
}

TEST(Trace, EventsCarryTheClockAndReachTheSinkInOrder) {
    Trace trace;
    double now = 0.25;
    // The clock captures now by reference, so changing the variable moves the time of later
    // events.
    trace.setClock([&] { return now; });
    std::vector<std::string> lines;
    trace.setSink([&](const TraceEvent& e) {
        lines.push_back(e.toJson());
        // A sink that emits again (a log line written while tracing) must not corrupt
        // the event it was handed.
        if (e.ev == "first") trace.emit("nested");
    });
    trace.emit("first", {textField("text", "a")});
    now = 0.5;
    trace.emit("second");
    // Two direct emits give three lines because the sink adds "nested" while handling "first". The
    // nested event does not match the sink's condition, so the recursion ends there.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"t":0.250,"ev":"first","text":"a"})");
    EXPECT_EQ(lines[1], R"({"t":0.250,"ev":"nested"})");
    EXPECT_EQ(lines[2], R"({"t":0.500,"ev":"second"})");
    ASSERT_EQ(trace.ofKind("first").size(), 1u);
    EXPECT_EQ(trace.ofKind("first")[0].text("text"), "a");
    // Asking for a field the event lacks gives an empty string.
    EXPECT_EQ(trace.ofKind("first")[0].text("missing"), "");
    EXPECT_EQ(trace.events().size(), 3u);
}

}  // namespace
}  // namespace engine::headless

// Services: file search order, asset look-up with its once-only reports and
// placeholders, label measuring, seeded random integers, the log and the registry.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include <sys/stat.h>

#include "engine/null_decoder.h"
#include "engine/picture_header.h"
#include "engine/png_header.h"
#include "engine/shown_text.h"
#include "engine_test_support.h"
#include "tests/support/png_claim.h"

namespace {

using namespace engine;
using engine_test::EngineTest;
using engine_test::ScratchDir;

using FileSearchTest = EngineTest;

// The first search path that holds the name wins and the root itself is tried last. both.png lies
// in res and in extra and comes back from res; top.png lies on neither path and comes from the
// root. Whatever is not an existing regular file gives nullopt, be it a directory, a missing file
// or an empty name.
TEST_F(FileSearchTest, TriesSearchPathsInOrderThenTheRoot) {
    ScratchDir dir;
    const std::string inFirst = dir.write("res/both.png");
    // The losing duplicate: a look-up that kept the last match instead of the first would return
    // this copy.
    dir.write("extra/both.png");
    const std::string inSecond = dir.write("extra/only-extra.png");
    const std::string inRoot = dir.write("top.png");
    dir.write("res/folder.png/inside");  // a directory with a file's name
    files().setRoot(dir.str());
    files().addSearchPath("res");
    files().addSearchPath(dir.str() + "/extra");  // absolute paths are taken as they are
    files().addSearchPath("res");                 // already there: not added twice
    EXPECT_EQ(files().searchPaths().size(), 2u);

    EXPECT_EQ(files().resolve("both.png"), inFirst);
    EXPECT_EQ(files().resolve("only-extra.png"), inSecond);
    EXPECT_EQ(files().resolve("top.png"), inRoot);
    // The absolute name of an existing file comes back unchanged, without being joined to a search
    // path or to the root.
    EXPECT_EQ(files().resolve(inSecond), inSecond);
    EXPECT_EQ(files().resolve("folder.png"), std::nullopt);
    EXPECT_EQ(files().resolve("missing.png"), std::nullopt);
    EXPECT_EQ(files().resolve(""), std::nullopt);
    EXPECT_EQ(files().resolve(dir.str() + "/nope.png"), std::nullopt);
}

TEST_F(FileSearchTest, DensityBelongsToTheSearchPathAFileWasFoundOn) {
    ScratchDir dir;
    dir.write("res/de/word.png");
    dir.write("res/2x/word.png");
    dir.write("res/2x/sharp.png");
    dir.write("res/sharp.png");
    dir.write("res/plain.png");
    dir.write("top.png");
    files().setRoot(dir.str());
    // Only this path is given a density. The others are added without one and count as 1, as does
    // the root when a file is found there.
    files().addSearchPath("res/2x", 2.0f);
    files().addSearchPath("res");
    // Put in front, taken out and put back: each path keeps its own density.
    files().insertSearchPathBefore("res/de", "res/2x");
    // After these three calls the order is res/de, res/2x, res and then the root. Going back in
    // front of res/2x must not give res/de its neighbour's density of 2.
    files().removeSearchPath("res/de");
    files().insertSearchPathBefore("res/de", "res/2x");
    const struct {
        const char* name;
        const char* foundIn;
        float density;
    } cases[] = {
        {"word.png", "res/de/word.png", 1.0f},
        {"sharp.png", "res/2x/sharp.png", 2.0f},
        {"plain.png", "res/plain.png", 1.0f},
        {"top.png", "top.png", 1.0f},
    };
    for (const auto& c : cases) {
        const std::optional<FoundFile> found = files().find(c.name);
        // ASSERT rather than EXPECT, because the next lines read through the optional and it must
        // not be empty there.
        ASSERT_TRUE(found.has_value()) << c.name;
        EXPECT_EQ(found->path, dir.str() + "/" + c.foundIn) << c.name;
        EXPECT_EQ(found->density, c.density) << c.name;
    }
}

TEST_F(FileSearchTest, PictureMayBeServedByItsWebpCopyInEachFolderInTurn) {
    ScratchDir dir;
    dir.write("res/2x/both.png");
    dir.write("res/2x/both.webp");
    dir.write("res/2x/scene.webp");
    dir.write("res/scene.png");
    dir.write("res/de/word.png");
    dir.write("res/2x/word.webp");
    dir.write("res/only.webp");
    // A decoy in the earlier, sharper folder: if the WebP swap applied to every extension, a
    // look-up of Tap.mp3 would stop here and return a picture instead of the sound in res.
    dir.write("res/2x/Tap.webp");
    dir.write("res/Tap.mp3");
    dir.write("res/2x/Voice.webp");
    dir.write("res/2x/Stars.webp");
    dir.write("res/2x/pale.png.webp");
    files().setRoot(dir.str());
    files().addSearchPath("res/de");
    files().addSearchPath("res/2x", 2.0f);
    files().addSearchPath("res");
    const struct {
        const char* name;
        const char* foundIn;  // null: not found
        float density;
    } cases[] = {
        {"both.png", "res/2x/both.png", 2.0f},     // the PNG first within a folder
        {"scene.png", "res/2x/scene.webp", 2.0f},  // a sharp WebP before the ordinary PNG
        {"word.png", "res/de/word.png", 1.0f},     // a language's PNG before a sharp WebP
        {"only.png", "res/only.webp", 1.0f},
        {"Tap.mp3", "res/Tap.mp3", 1.0f},          // only pictures have a WebP copy
        {"Voice.mp3", nullptr, 0.0f},
        {"Stars.plist", nullptr, 0.0f},
        {"pale.png", nullptr, 0.0f},                // the stem's copy, not the name + .webp
        {"scene.webp", "res/2x/scene.webp", 2.0f},  // asked for by its own name
    };
    // findPicture tries the exact name and then the stem with .webp in one folder before it goes
    // to the next, so folder order counts for more than format. scene.png shows it: res/de has
    // neither, res/2x has scene.webp, and the look-up ends there with density 2 although res holds
    // the real scene.png.
    for (const auto& c : cases) {
        const std::optional<FoundFile> found = files().findPicture(c.name);
        // Compares found with expected-to-be-found, so rows with a null foundIn are checked as
        // misses. It must stop the test on a mismatch: a file found for such a row would otherwise
        // reach the lines below, which build a string from foundIn.
        ASSERT_EQ(found.has_value(), c.foundIn != nullptr) << c.name;
        if (!found) continue;
        EXPECT_EQ(found->path, dir.str() + "/" + c.foundIn) << c.name;
        EXPECT_EQ(found->density, c.density) << c.name;
    }
    EXPECT_EQ(files().resolve("scene.png"), dir.str() + "/res/scene.png") << "a plain look-up keeps the exact name";
}

// Decodes files whose content is "W H"; anything else cannot be decoded. Text is
// 10 units per character of the point size / 10.
class FakeDecoder : public AssetDecoder {
public:
    // Counts the call before opening the file, so failed attempts count too. "30 40" gives 30 x
    // 40; "not a picture" fails at the first number and gives nullopt, as a file that cannot be
    // opened does.
    std::optional<Size> pictureSize(const std::string& path) override {
        ++pictureCalls;
        std::ifstream in(path);
        float w = 0, h = 0;
        if (in >> w >> h) return Size{w, h};
        return std::nullopt;
    }
    // The width is the point size times the number of bytes and the height is the point size: "12"
    // at 20 points is 40 x 20. A font path containing "broken" stands for a font that is there but
    // cannot be used.
    std::optional<Size> textSize(const std::string& fontPath, float pt, const std::string& text) override {
        ++textCalls;
        if (fontPath.find("broken") != std::string::npos) return std::nullopt;
        return Size{pt * static_cast<float>(text.size()), pt};
    }
    // The counters let a test tell a remembered answer from a fresh one, as the sizes alone would
    // be the same.
    int pictureCalls = 0;
    int textCalls = 0;
};

class AssetsTest : public EngineTest {
protected:
    // The base set-up comes first so that it cannot undo the root, search path and decoder given
    // here. The asset service gets only a pointer to decoder_, which belongs to the fixture and is
    // valid no longer than the fixture is.
    void SetUp() override {
        EngineTest::SetUp();
        files().setRoot(dir_.str());
        files().addSearchPath("res");
        assets().setDecoder(&decoder_);
    }
    ScratchDir dir_;
    FakeDecoder decoder_;
};

TEST_F(AssetsTest, GoodPictureIsDecodedOnceAndSizesItsSprite) {
    dir_.write("res/Ball.png", "30 40");
    auto sprite = Sprite::create("Ball.png");
    EXPECT_EQ(sprite->contentSize(), (Size{30, 40}));
    EXPECT_FALSE(sprite->isPlaceholder());
    // Only the look-up matters here, not the sprite: the second request for the same name must be
    // answered without another call to the decoder.
    Sprite::create("Ball.png");
    EXPECT_EQ(decoder_.pictureCalls, 1);
    EXPECT_TRUE(errors().empty());
}

// Covers two different failures, a name that is found nowhere and a file that is found but cannot
// be decoded. Each is asked for twice and must leave one error line, while both sprites still get
// the placeholder.
TEST_F(AssetsTest, BadPicturesAreReportedOnceAndDrawnAsPlaceholders) {
    dir_.write("res/Broken.png", "not a picture");
    struct Case {
        const char* name;
        const char* wantInError;
    } cases[] = {{"Missing.png", "missing picture: Missing.png"}, {"Broken.png", "cannot decode picture: "}};
    for (const Case& c : cases) {
        // Drops the lines of the previous case, so that the count of one below belongs to this
        // picture alone.
        lines_.clear();
        auto first = Sprite::create(c.name);
        auto second = Sprite::create(c.name);
        EXPECT_TRUE(first->isPlaceholder()) << c.name;
        EXPECT_EQ(second->contentSize(), kPlaceholderSize) << c.name;
        ASSERT_EQ(errors().size(), 1u) << c.name;
        EXPECT_NE(errors()[0].find(c.wantInError), std::string::npos) << errors()[0];
        EXPECT_NE(errors()[0].find(c.name), std::string::npos) << errors()[0];
    }
}

// 40 x 30 pixels at density 2 make 20 x 15 design units, the same as the ordinary card.png in res.
// The size therefore cannot tell which file was used; the path and the density do.
TEST_F(AssetsTest, PictureOfDensityTwoIsHalfItsPixelsInDesignUnits) {
    dir_.write("res/2x/card.png", "40 30");
    dir_.write("res/card.png", "20 15");
    files().insertSearchPathBefore("res/2x", "res", 2.0f);
    const PictureInfo info = assets().picture("card.png");
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.path, dir_.str() + "/res/2x/card.png");
    EXPECT_EQ(info.density, 2.0f);
    EXPECT_EQ(info.size.width, 20.0f);
    EXPECT_EQ(info.size.height, 15.0f);
}

TEST_F(AssetsTest, PictureChangeResizesTheSprite) {
    dir_.write("res/Small.png", "10 10");
    dir_.write("res/Wide.png", "200 50");
    auto sprite = Sprite::create("Small.png");
    sprite->setPicture("Wide.png");
    EXPECT_EQ(sprite->picture(), "Wide.png");
    EXPECT_EQ(sprite->contentSize(), (Size{200, 50}));
    // A failed change does not keep the old picture's 200 x 50: the sprite turns into a
    // placeholder and takes the placeholder's size.
    sprite->setPicture("Gone.png");
    EXPECT_TRUE(sprite->isPlaceholder());
    EXPECT_EQ(sprite->contentSize(), kPlaceholderSize);
}

TEST_F(AssetsTest, PictureThatAppearsOnALaterSearchPathIsFound) {
    // Takes away the search path added by SetUp but not the root, since the "res" added again
    // below is still found under it. Until then Late.png is out of reach, because it lies in res
    // and not directly in the root.
    files().clear();
    dir_.write("res/Late.png", "5 6");
    EXPECT_FALSE(assets().picture("Late.png").ok);
    // The miss above must not be remembered past this call: a changed search path can make a name
    // findable that was not before.
    files().addSearchPath("res");
    EXPECT_EQ(assets().picture("Late.png").size, (Size{5, 6}));
}

// With no decoder set, a sprite still gets the placeholder size, but even a name that exists
// nowhere leaves no error line.
TEST_F(AssetsTest, WithoutADecoderNothingIsReported) {
    assets().setDecoder(nullptr);
    auto sprite = Sprite::create("Missing.png");
    EXPECT_EQ(sprite->contentSize(), kPlaceholderSize);
    EXPECT_TRUE(errors().empty());
}

TEST_F(AssetsTest, LabelIsMeasuredOnlyWhenItsTextChanges) {
    // The font file only has to exist so that its name resolves; FakeDecoder looks at the path and
    // never opens it.
    dir_.write("res/Marker Felt.ttf");
    auto label = Label::create("12", "Marker Felt.ttf", 20);
    EXPECT_EQ(label->contentSize(), (Size{40, 20}));
    // The revision must stay the same when the same text is set again and differ after a real
    // change, so whoever keeps something made from the label can compare revisions instead of
    // texts.
    const unsigned revision = label->revision();
    label->setText("12");
    EXPECT_EQ(decoder_.textCalls, 1);
    EXPECT_EQ(label->revision(), revision);
    label->setText("0123");
    EXPECT_EQ(decoder_.textCalls, 2);
    EXPECT_EQ(label->contentSize(), (Size{80, 20}));
    EXPECT_NE(label->revision(), revision);
    EXPECT_TRUE(errors().empty());
}

// When the font is missing or cannot be used, the size is estimated at 0.6 of the point size per
// character and 1.2 of it in height. Five characters at 10 points give 30 x 12. Counting bytes
// would give a width of 36, and FakeDecoder's own rule would give 60.
TEST_F(AssetsTest, BadFontsAreReportedOnceAndEstimated) {
    dir_.write("res/broken.ttf");
    for (const char* font : {"Missing.ttf", "broken.ttf"}) {
        lines_.clear();
        auto a = Label::create("héllo", font, 10);  // five characters, six bytes
        // Another text in the same bad font: the report is made once for each font, not once for
        // each label or text.
        auto b = Label::create("x", font, 10);
        EXPECT_NEAR(a->contentSize().width, 30.0f, 1e-4f) << font;
        EXPECT_NEAR(a->contentSize().height, 12.0f, 1e-4f) << font;
        ASSERT_EQ(errors().size(), 1u) << font;
        EXPECT_NE(errors()[0].find(font), std::string::npos) << errors()[0];
    }
}

// Files that are not pictures follow the same once-only rule. Two failed look-ups of one name
// leave one line and two equal reportBroken calls leave another, so two lines are expected, in the
// order of the first failures.
TEST_F(AssetsTest, OtherFilesResolveAndReportOnce) {
    const std::string sound = dir_.write("res/Tap.mp3");
    EXPECT_EQ(assets().resolve("Tap.mp3"), sound);
    EXPECT_EQ(assets().resolve("Gone.mp3"), std::nullopt);
    EXPECT_EQ(assets().resolve("Gone.mp3"), std::nullopt);
    assets().reportBroken("Stars.plist", "not a property list");
    assets().reportBroken("Stars.plist", "not a property list");
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[0].find("Gone.mp3"), std::string::npos);
    EXPECT_NE(errors()[1].find("Stars.plist"), std::string::npos);
}

// The null backend's decoder reads sizes from PNG headers and never decodes.
TEST_F(EngineTest, NullDecoderSizesPicturesFromTheirHeadersAndEstimatesText) {
    // A whole 3 x 2 PNG: signature, IHDR, IDAT and IEND with their CRCs.
    const std::string png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02\x08\x06"
        "\x00\x00\x00\x9d\x74\x66\x1a\x00\x00\x00\x13\x49\x44\x41\x54\x78\x9c\x63\xfc\xcf\xc0\xf0\x9f\x01\x0a\x98"
        "\x18\x90\x00\x00\x2f\x1f\x02\x02\xa1\xb0\x4b\x7b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        76);
    std::string badCrc = png;
    badCrc[20] = '\x07';  // the height changed under IHDR's checksum
    ScratchDir dir;
    // The PNG is 8 bytes of signature, 25 of IHDR, 31 of IDAT and 12 of IEND. Cutting at 50 ends
    // inside the IDAT data, and dropping the last 12 takes away exactly IEND. In both files IHDR
    // is still good, so the reader has to follow the chunks to the end before it gives a size.
    struct Case {
        const char* name;
        std::string content;
        std::optional<Size> want;
    } cases[] = {
        {"whole.png", png, Size{3, 2}},
        {"cut.png", png.substr(0, 50), std::nullopt},
        {"no_end.png", png.substr(0, png.size() - 12), std::nullopt},
        {"bad_crc.png", badCrc, std::nullopt},
        {"text.png", "30 40", std::nullopt},
        {"empty.png", "", std::nullopt},
    };
    NullDecoder decoder;
    for (const Case& c : cases) {
        const std::string path = dir.write(c.name, c.content);
        EXPECT_EQ(decoder.pictureSize(path), c.want) << c.name;
    }
    EXPECT_EQ(decoder.pictureSize(dir.str() + "/missing.png"), std::nullopt);
    // The font name belongs to no file, which does not matter: the null decoder's answer is the
    // plain estimate.
    EXPECT_EQ(decoder.textSize("any.ttf", 20.0f, "0:59"), estimatedTextSize(20.0f, "0:59"));

    // A whole PNG may still claim more than any picture is allowed to be.
    struct Claim {
        std::uint32_t width, height;
        bool allowed;
    };
    // Two limits apply together: neither side may pass 8192, and the area may not pass 8192 x 2048
    // = 16777216 pixels, which 4096 x 4096 meets exactly. 8192 x 2049 keeps to the first limit and
    // breaks the second. The last row has a width that would become -1 if it were read as a signed
    // number.
    const Claim claims[] = {
        {8192, 2048, true},  {4096, 4096, true},  {2048, 8192, true},   {8193, 1, false},
        {1, 8193, false},    {8192, 2049, false}, {60000, 60000, false}, {0xffffffffu, 1, false},
    };
    for (const Claim& c : claims) {
        // Every claim is written to the same path, so the decoder must read the file anew on each
        // call; a size remembered by path would give wrong answers from the fourth row on.
        const std::string path = dir.write("claim.png", test_support::pngClaiming(c.width, c.height));
        EXPECT_EQ(decoder.pictureSize(path).has_value(), c.allowed) << c.width << " x " << c.height;
    }
    // A small picture in a file larger than any picture file may be (sparse: no disk used).
    const std::string big = dir.write("big.png", png);
    // Growing the file keeps the good picture at its front and fills the rest with zeros, here to
    // one byte over the limit.
    std::filesystem::resize_file(big, kMaxPictureFileBytes + 1);
    EXPECT_EQ(decoder.pictureSize(big), std::nullopt);
    // 100 GB is 100 times 2^30, too large for a 32-bit number, hence the ull.
    std::filesystem::resize_file(big, 100ull << 30);
    EXPECT_EQ(decoder.pictureSize(big), std::nullopt) << "100 GB, refused before it is read";
    // The text is three bytes but two code points: 2 x 0.6 x 10 = 12 wide and 1.2 x 10 = 12 high.
    EXPECT_EQ(estimatedTextSize(10.0f, "h\xc3\xa9"), (Size{12.0f, 12.0f})) << "two code points";
}

// Reads the whole file in binary mode. A file that cannot be opened gives an empty string and no
// error here; the caller's substr(12, 4) then throws, so a missing fixture still fails the test.
std::string fixtureBytes(const std::string& name) {
    std::ifstream in(std::string(HO_FIXTURES) + "/pictures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the low count bytes of v, lowest first: 8191 is 0x1fff, so with count 3 the bytes are ff
// 1f 00. The range must already lie inside the string, because operator[] does not grow it, and
// count may be at most 4, the width of v.
void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t v, int count) {
    for (int i = 0; i < count; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// The WebP reader checks the RIFF container and the first chunk's size fields; the PNG
// reader still takes PNGs; the format is told by the first bytes, not the name.
TEST_F(EngineTest, PictureHeadersGiveTheSizeOfAWholePngOrWebpOnly) {
    // 16 x 8: RIFF, length, WEBP, then "VP8 " at 12 (its data at 20), "VP8L" or "VP8X".
    const std::string lossy = fixtureBytes("halves.webp");
    const std::string lossless = fixtureBytes("halves_lossless.webp");
    const std::string extended = fixtureBytes("halves_alpha.webp");
    // The cases below patch fixed offsets that mean different things in each of the three kinds,
    // so a fixture of the wrong kind must stop the test here.
    ASSERT_EQ(lossy.substr(12, 4), "VP8 ");
    ASSERT_EQ(lossless.substr(12, 4), "VP8L");
    ASSERT_EQ(extended.substr(12, 4), "VP8X");
    // Takes the bytes by value, so every case starts from an unchanged fixture and calls can be
    // nested to patch two fields.
    const auto changed = [](std::string bytes, std::size_t at, std::uint32_t v, int count) {
        putLittleEndian(bytes, at, v, count);
        return bytes;
    };
    // The RIFF length leaves out the four letters and the length field itself, hence 8 less than
    // the file.
    const auto riffLength = static_cast<std::uint32_t>(lossy.size() - 8);
    // Takes off 12 bytes of RIFF header and 8 of chunk header. This is the chunk's length only
    // while the lossy fixture holds a single chunk of even length.
    const auto chunkLength = static_cast<std::uint32_t>(lossy.size() - 20);
    const std::string png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02\x08\x06"
        "\x00\x00\x00\x9d\x74\x66\x1a\x00\x00\x00\x13\x49\x44\x41\x54\x78\x9c\x63\xfc\xcf\xc0\xf0\x9f\x01\x0a\x98"
        "\x18\x90\x00\x00\x2f\x1f\x02\x02\xa1\xb0\x4b\x7b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
        76);
    // A second chunk after the picture, its length as given.
    const auto withTrailingChunk = [&](std::uint32_t claimed, std::size_t present) {
        std::string bytes = lossy + "EXIF" + std::string(4, '\0') + std::string(present, 'e');
        // Set after the new chunk is added, so the container's length covers it and only the
        // chunk's own length can be wrong. With (3, 4) the fourth byte is the pad that RIFF wants
        // after an odd length; with (40, 4) the chunk claims 36 bytes more than there are.
        putLittleEndian(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8), 4);
        putLittleEndian(bytes, lossy.size() + 4, claimed, 4);
        return bytes;
    };
    // In the lossy file the frame tag starts at 20, with its lowest bit clear for a key frame, the
    // start code is at 23 and the width at 26. In the lossless one the signature byte is at 20.
    // The extended one stores its canvas width less one at 24 and height less one at 27, three
    // bytes each, so 8191 and 2047 mean 8192 x 2048, the largest allowed area, and 2048 in place
    // of 2047 is one row too many.
    struct Case {
        const char* what;
        // Length faults are made with even steps, adding 2, so that a case meant to run past the
        // end is not refused for being odd; taking 1 off tests the odd length by itself.
        std::string content;
        std::optional<Size> want;
    } cases[] = {
        {"lossy", lossy, Size{16, 8}},
        {"lossless", lossless, Size{16, 8}},
        {"extended, with alpha", extended, Size{16, 8}},
        {"bytes after the RIFF", lossy + "tail", Size{16, 8}},
        {"a whole second chunk", withTrailingChunk(4, 4), Size{16, 8}},
        {"an odd second chunk and its pad byte", withTrailingChunk(3, 4), Size{16, 8}},
        {"a PNG", png, Size{3, 2}},
        {"cut short", lossy.substr(0, 40), std::nullopt},
        {"only the RIFF header", lossy.substr(0, 12), std::nullopt},
        {"RIFF length past the end", changed(lossy, 4, riffLength + 2, 4), std::nullopt},
        {"odd RIFF length", changed(lossy, 4, riffLength - 1, 4), std::nullopt},
        {"chunk past the RIFF", changed(lossy, 16, chunkLength + 2, 4), std::nullopt},
        {"second chunk cut short", withTrailingChunk(40, 4), std::nullopt},
        {"unknown first chunk", "RIFF" + lossy.substr(4, 8) + "JUNK" + lossy.substr(16), std::nullopt},
        {"VP8 without its start code", changed(lossy, 23, 0, 3), std::nullopt},
        {"VP8 not a key frame", changed(lossy, 20, static_cast<unsigned char>(lossy[20]) | 1u, 1), std::nullopt},
        {"VP8 of no width", changed(lossy, 26, 0, 2), std::nullopt},
        {"VP8L without its signature", changed(lossless, 20, 0x2e, 1), std::nullopt},
        {"VP8X canvas at the limit", changed(changed(extended, 24, 8191, 3), 27, 2047, 3), Size{8192, 2048}},
        {"VP8X canvas too wide", changed(extended, 24, 8192, 3), std::nullopt},
        {"VP8X canvas too many pixels", changed(changed(extended, 24, 8191, 3), 27, 2048, 3), std::nullopt},
        {"RIFF of another kind", "RIFF" + lossy.substr(4, 4) + "WAVE" + lossy.substr(12), std::nullopt},
        {"text", "RIFF, but not a picture", std::nullopt},
        {"empty", "", std::nullopt},
    };
    ScratchDir dir;
    NullDecoder decoder;
    for (const Case& c : cases) {
        // The WebP cases are also written under a .png name, so only the first bytes can tell the
        // reader which format it has.
        const std::string path = dir.write("picture.png", c.content);
        EXPECT_EQ(decoder.pictureSize(path), c.want) << c.what;
    }
    // A good header in a file larger than any picture file may be (sparse: no disk used).
    const std::string big = dir.write("big.webp", lossy);
    std::filesystem::resize_file(big, kMaxPictureFileBytes + 1);
    EXPECT_EQ(checkedPictureSize(big), std::nullopt);
    EXPECT_EQ(checkedPictureSize(dir.str() + "/missing.webp"), std::nullopt);
    // A pipe is refused before anything is read from it (reading would wait for a writer).
    const std::string pipe = dir.str() + "/pipe.png";
    // The pipe has to be there: if mkfifo failed, the check below would pass merely because the
    // path is missing.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(checkedPictureSize(pipe), std::nullopt);
}

using RandomTest = EngineTest;

TEST_F(RandomTest, SameSeedSameSequence) {
    // Each generator keeps its own state, so drawing from the two in turn does not disturb either
    // sequence.
    Random a, b;
    a.seed(1234);
    b.seed(1234);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.uniformInt(-50, 50), b.uniformInt(-50, 50));
}

TEST_F(RandomTest, SequenceIsFixedForASeed) {
    // Our own mapping over the standard 64-bit generator: the same on every platform.
    Random r;
    r.seed(7);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(r.uniformInt(1, 100));
    Random again;
    again.seed(7);
    // The expected numbers are worked out from the raw generator instead of being stored. 2^64 -
    // 16 is a multiple of 100, so once the first 16 values are left out, every remainder is
    // equally likely.
    std::mt19937_64 raw(7);
    for (int i = 0; i < 8; ++i) {
        // 2^64 mod 100 is 16: only the first 16 outputs of 2^64 are ever rejected.
        std::uint64_t v = raw();
        while (v < 16) v = raw();
        // The remainder 0 to 99 is moved up by the lower bound, giving 1 to 100. Another mapping,
        // such as scaling, would change the numbers drawn for every seed.
        EXPECT_EQ(got[i], 1 + static_cast<int>(v % 100));
    }
}

TEST_F(RandomTest, StaysInItsClosedRange) {
    struct Case {
        // The bounds may come in either order, so {6, 1} means 1 to 6. The full int range holds
        // 2^32 values, a count that fits neither int nor a 32-bit unsigned number, and the last
        // two rows sit at the very ends of int.
        int lo, hi;
    } cases[] = {{0, 0}, {1, 6}, {6, 1}, {-3, 3}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 1}};
    for (const Case& c : cases) {
        const int lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
        bool sawLo = false, sawHi = false;
        // The widest of the small ranges, -3 to 3, has 7 values; the chance of 2000 draws missing
        // one given end is about (6/7)^2000, which is next to nothing.
        for (int i = 0; i < 2000; ++i) {
            const int v = engine::random().uniformInt(c.lo, c.hi);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sawLo |= v == lo;
            sawHi |= v == hi;
        }
        // The subtraction is done in long long because INT_MAX - INT_MIN overflows int. Only small
        // ranges can be expected to show both ends; for {0, 0} a single value sets both flags.
        if (static_cast<long long>(hi) - lo < 10) {
            EXPECT_TRUE(sawLo && sawHi) << c.lo << ".." << c.hi;
        }
    }
}

TEST_F(RandomTest, IsRoughlyUniform) {
    std::map<int, int> counts;
    for (int i = 0; i < 60000; ++i) ++counts[engine::random().uniformInt(1, 6)];
    // A face that was never drawn would have no entry in the map, and the loop below would pass
    // over it without a word.
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [face, n] : counts) {
        // 60000 draws over 6 faces make 10000 each with a standard deviation of about 91, so a
        // margin of 500 is more than five deviations and a fair generator hardly ever fails.
        EXPECT_GT(n, 9500) << face;
        EXPECT_LT(n, 10500) << face;
    }
}

using LogTest = EngineTest;

TEST_F(LogTest, WithoutASinkLinesGoToStandardError) {
    // Takes out the sink behind lines_; from here on the log writes to standard error, plain for
    // info and with "error: " in front for errors.
    log().setSink(nullptr);
    ::testing::internal::CaptureStderr();
    log().info("position 1 2");
    log().error("missing picture: X.png");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "position 1 2\nerror: missing picture: X.png\n");
}

// The sink gets the level as a value of its own, so the text arrives without the "error: " that
// standard error shows.
TEST_F(LogTest, SinkGetsLevelAndLine) {
    log().info("hello");
    log().error("bad");
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0].level, LogLevel::LogLevel_Info);
    EXPECT_EQ(lines_[1].level, LogLevel::LogLevel_Error);
    EXPECT_EQ(lines_[1].text, "bad");
}

// Outside text in an error line: short, and nothing a terminal would act on.
TEST(ShownTextTest, CutsLongTextAndEscapesWhatATerminalWouldActOn) {
    struct Case {
        std::string raw;
        std::string shown;
    };
    // The limit of 80 counts the raw text, not what is shown: 80 escape bytes become 320
    // characters. The number in brackets is the full length in bytes. The NUL case passes its
    // length because a plain literal would end at the NUL, and literals are split before "31m"
    // because a hex escape would swallow the digits after it.
    const Case cases[] = {
        {"plain 123", "plain 123"},
        {"", ""},
        {"tab\tnew\nline\r", "tab\\tnew\\nline\\r"},
        {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"caf\xc3\xa9 \xe2\x9c\x93", "caf\xc3\xa9 \xe2\x9c\x93"},  // letters stay
        {"\xc2\x9b" "31m", "\\xc2\\x9b" "31m"},                      // C1 control (CSI)
        {"bad \xff\xc3", "bad \\xff\\xc3"},                            // not UTF-8
        {std::string(80, 'a'), std::string(80, 'a')},
        {std::string(81, 'a'), std::string(80, 'a') + "... (81 bytes)"},
        {std::string(100'000'000, '\x1b'), [] {
             std::string s;
             for (int i = 0; i < 80; ++i) s += "\\x1b";
             return s + "... (100000000 bytes)";
         }()},
    };
    for (const Case& c : cases) {
        // The message carries only the start of the expected text, which is printable already; the
        // raw text can be 100 MB of control bytes.
        EXPECT_EQ(shownText(c.raw), c.shown) << c.shown.substr(0, 40);
    }
}

using RegistryTest = EngineTest;

// Before anything is installed, every service answers without doing harm: an unset key reads as 0,
// no bridge method is found and no advert is available.
TEST_F(RegistryTest, DefaultsAreSafeAndInstallingNullRestoresThem) {
    EXPECT_EQ(store().getInteger("never set"), 0);
    store().setInteger("CompleteLevel", 7);
    EXPECT_EQ(store().getInteger("CompleteLevel"), 7);
    EXPECT_TRUE(store().flush());
    // Even the silent engine hands out a new id for each effect, so two plays of the same file can
    // be told apart.
    EXPECT_NE(audio().playEffect("a.mp3", false, 1, 0, 1), audio().playEffect("a.mp3", false, 1, 0, 1));
    EXPECT_FALSE(bridge().findStaticMethod("org/example/App", "callShare", "()V"));
    EXPECT_FALSE(ads().isAvailable("home"));

    SilentAudioEngine mine;
    // audio() returns the installed object itself and no copy. As mine is a local variable, it has
    // to be taken out again before it goes out of scope.
    installAudio(&mine);
    EXPECT_EQ(&audio(), &mine);
    installAudio(nullptr);
    EXPECT_NE(&audio(), &mine);
}

}  // namespace

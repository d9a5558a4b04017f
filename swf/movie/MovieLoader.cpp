// loadMovie: walks the movie's tags once, filling the dictionary and the main
// timeline. A broken definition is left out; the rest of the movie plays.
#include <algorithm>
#include <new>

#include "../Error.h"
#include "../format/Buttons.h"
#include "../format/MovieTags.h"
#include "../format/TextAndFonts.h"
#include "../io/ByteReader.h"
#include "../io/Records.h"
#include "CharacterReaders.h"
#include "Movie.h"
#include "TimelineReader.h"

namespace swf {

namespace {

void define(Movie& movie, std::shared_ptr<Character> c) {
    if (!c) return;
    if (movie.dictionary.size() <= c->id) movie.dictionary.resize(size_t(c->id) + 1);
    // The first definition of an id wins; later ones are ignored.
    if (!movie.dictionary[c->id]) movie.dictionary[c->id] = std::move(c);
}

// A character defined earlier, for the tags that add to it; null when the id
// holds no character of that kind. Loading owns the movie, so it may still
// change what it has defined.
template <class T>
T* definedEarlier(Movie& movie, uint16_t id, CharacterKind kind) {
    if (id >= movie.dictionary.size() || !movie.dictionary[id] ||
        movie.dictionary[id]->kind != kind)
        return nullptr;
    return static_cast<T*>(const_cast<Character*>(movie.dictionary[id].get()));
}

// DefineButtonCxform gives the colour transform of every part of a DefineButton.
void applyButtonCxform(Movie& movie, std::span<const uint8_t> body) {
    ButtonCxformTag tag = readButtonCxform(body);
    auto* button = definedEarlier<ButtonCharacter>(movie, tag.buttonId, CharacterKind::Button);
    if (!button) return;
    for (ButtonPart& part : button->parts) part.cxform = tag.cxform;
}

void applyButtonSound(Movie& movie, std::span<const uint8_t> body) {
    ButtonSoundTag tag = readButtonSound(body);
    auto* button = definedEarlier<ButtonCharacter>(movie, tag.buttonId, CharacterKind::Button);
    if (button && !button->sounds) button->sounds = std::move(tag);
}

void applyFontInfo(Movie& movie, std::span<const uint8_t> body, int version) {
    FontInfoTag tag = readFontInfo(body, version);
    auto* font = definedEarlier<FontCharacter>(movie, tag.fontId, CharacterKind::Font);
    if (font && !font->info) font->info = std::move(tag);
}

void applyFontAlignZones(Movie& movie, std::span<const uint8_t> body) {
    FontAlignZonesTag tag = readFontAlignZones(body);
    auto* font = definedEarlier<FontCharacter>(movie, tag.fontId, CharacterKind::Font);
    if (font && !font->alignZones) font->alignZones = std::move(tag);
}

void applyFontName(Movie& movie, std::span<const uint8_t> body) {
    FontNameTag tag = readFontName(body);
    auto* font = definedEarlier<FontCharacter>(movie, tag.fontId, CharacterKind::Font);
    if (font && !font->fontName) font->fontName = std::move(tag);
}

// The movie-wide tags; false for other tags.
bool readMovieTag(MovieTables& t, const Tag& tag) {
    switch (tag.code) {
        case tags::ExportAssets:
            for (AssetName& a : readExportAssets(tag.body))
                t.exports.emplace(std::move(a.name), a.id);
            return true;
        case tags::ImportAssets:
        case tags::ImportAssets2:
            t.imports.push_back(
                readImportAssets(tag.body, tag.code == tags::ImportAssets2 ? 2 : 1));
            return true;
        case tags::DefineScalingGrid: {
            ScalingGridTag grid = readScalingGrid(tag.body);
            t.scalingGrids.emplace(grid.characterId, grid.splitter);
            return true;
        }
        case tags::CsmTextSettings: {
            CsmTextSettingsTag settings = readCsmTextSettings(tag.body);
            t.textSettings.emplace(settings.textId, settings);
            return true;
        }
        case tags::ScriptLimits:
            t.scriptLimits = readScriptLimits(tag.body);
            return true;
        case tags::FileAttributes:
            if (!t.fileAttributes) t.fileAttributes = readFileAttributes(tag.body);
            return true;
        case tags::Metadata:
            if (!t.metadata) t.metadata = readMetadata(tag.body);
            return true;
        case tags::Protect:
            if (!t.protect) t.protect = readProtect(tag.body);
            return true;
        case tags::EnableDebugger:
        case tags::EnableDebugger2:
            if (!t.debugger) {
                t.debuggerVersion = tag.code == tags::EnableDebugger2 ? 2 : 1;
                t.debugger = readEnableDebugger(tag.body, t.debuggerVersion);
            }
            return true;
        case tags::DefineSceneAndFrameLabelData:
            if (!t.scenes) t.scenes = readSceneAndFrameLabels(tag.body);
            return true;
        default:
            return false;
    }
}

}  // namespace

std::shared_ptr<const Movie> loadMovie(std::span<const uint8_t> bytes,
                                       std::shared_ptr<const ImageDecoder> decoder) {
    return loadMovie(bytes, std::move(decoder), BitmapBudget{});
}

std::shared_ptr<const Movie> loadMovie(std::span<const uint8_t> bytes,
                                       std::shared_ptr<const ImageDecoder> decoder,
                                       BitmapBudget bitmapBudget) {
    auto movie = std::make_shared<Movie>();
    movie->file = readMovieFile(bytes);
    const MovieHeader& h = movie->file.header;
    movie->info.version = h.version;
    movie->info.compressed = h.compressed;
    movie->info.widthTwips = int(h.frameSize.xMax - h.frameSize.xMin);
    movie->info.heightTwips = int(h.frameSize.yMax - h.frameSize.yMin);
    movie->info.frameRate = h.frameRate;
    movie->info.frameCount = h.frameCount;

    Movie& m = *movie;
    BitmapLookup bitmaps = [&m](uint16_t id) -> std::shared_ptr<const Image> {
        const Character* c = m.character(id);
        if (!c || c->kind != CharacterKind::Bitmap) return nullptr;
        return static_cast<const BitmapCharacter*>(c)->image;
    };
    std::span<const uint8_t> jpegTables;
    bool haveBackground = false;

    movie->root.declaredFrames = std::min(h.frameCount, kMaxFrames);
    TimelineReader timeline(movie->root, h.version);
    TagReader tagsIn(movie->file.tags());
    Tag tag;
    while (tagsIn.next(tag)) {
        if (timeline.read(tag)) continue;
        try {
            if (readMovieTag(m.tables, tag)) continue;
            switch (tag.code) {
                case tags::SetBackgroundColor:
                    if (!haveBackground) {
                        ByteReader in(tag.body);
                        movie->info.background = readRgb(in);
                        haveBackground = true;
                    }
                    break;
                case tags::JpegTables:
                    jpegTables = tag.body;
                    break;
                case tags::DefineShape:
                    define(m, readShape(tag.body, 1, bitmaps));
                    break;
                case tags::DefineShape2:
                    define(m, readShape(tag.body, 2, bitmaps));
                    break;
                case tags::DefineShape3:
                    define(m, readShape(tag.body, 3, bitmaps));
                    break;
                case tags::DefineShape4:
                    define(m, readShape(tag.body, 4, bitmaps));
                    break;
                case tags::DefineMorphShape:
                    define(m, readMorphShape(tag.body, 1, bitmaps));
                    break;
                case tags::DefineMorphShape2:
                    define(m, readMorphShape(tag.body, 2, bitmaps));
                    break;
                case tags::DefineFont:
                    define(m, readFont(tag.body, 1));
                    break;
                case tags::DefineFont2:
                    define(m, readFont(tag.body, 2));
                    break;
                case tags::DefineFont3:
                    define(m, readFont(tag.body, 3));
                    break;
                case tags::DefineText:
                    define(m, readText(tag.body, 1));
                    break;
                case tags::DefineText2:
                    define(m, readText(tag.body, 2));
                    break;
                case tags::DefineButton:
                    define(m, readButton(tag.body, 1));
                    break;
                case tags::DefineButton2:
                    define(m, readButton(tag.body, 2));
                    break;
                case tags::DefineButtonCxform:
                    applyButtonCxform(m, tag.body);
                    break;
                case tags::DefineButtonSound:
                    applyButtonSound(m, tag.body);
                    break;
                case tags::DefineSprite:
                    define(m, readSprite(tag.body, h.version));
                    break;
                case tags::DefineEditText:
                    define(m, readEditTextCharacter(tag.body));
                    break;
                case tags::DefineFontInfo:
                    applyFontInfo(m, tag.body, 1);
                    break;
                case tags::DefineFontInfo2:
                    applyFontInfo(m, tag.body, 2);
                    break;
                case tags::DefineFontAlignZones:
                    applyFontAlignZones(m, tag.body);
                    break;
                case tags::DefineFontName:
                    applyFontName(m, tag.body);
                    break;
                case tags::DefineFont4:
                    define(m, readCffFontCharacter(tag.body));
                    break;
                case tags::DefineSound:
                    define(m, readSoundCharacter(tag.body));
                    break;
                case tags::DefineVideoStream:
                    define(m, readVideoCharacter(tag.body));
                    break;
                case tags::DefineBinaryData:
                    define(m, readBinaryDataCharacter(tag.body));
                    break;
                case tags::DefineBits:
                case tags::DefineBitsJpeg2:
                case tags::DefineBitsJpeg3:
                case tags::DefineBitsJpeg4:
                case tags::DefineBitsLossless:
                case tags::DefineBitsLossless2:
                    define(m,
                           readBitmap(tag.code, tag.body, jpegTables, decoder.get(), bitmapBudget));
                    break;
                default:
                    break;  // unknown, or of ActionScript 3: skipped by its length
            }
        } catch (const Error&) {
            // A broken definition is left out.
        } catch (const std::bad_alloc&) {
        }
    }
    movie->root.complete = tagsIn.reachedEnd();
    timeline.finish();
    return movie;
}

const MovieInfo& movieInfo(const Movie& movie) { return movie.info; }

}  // namespace swf

// The names of the media files, written once for the generator that makes
// them (tools/mediagen) and the loaders that read them. Archive entries are
// spelled as the loaders ask for them (an archive matches either slash and
// any case); the generator writes each below its archive's folder of the
// media tree (452/, 453/). The loose files are the media tree's paths that
// resources/manifest.txt embeds.
#pragma once

namespace media_names {

// >>archive 452 (kInterfaceArchive): the clock glyphs and the loading picture
inline constexpr char kGlyphFolder[] = "Digits\\";
// The clock's glyph files in kGlyphFolder, by glyph index: the digits 0 to
// 9, then ':', '.', 'A', 'M' and 'P'.
inline constexpr const char* kGlyphFiles[] = {
    "digit_0.JPG",    "digit_1.JPG",   "digit_2.JPG", "digit_3.JPG", "digit_4.JPG",
    "digit_5.JPG",    "digit_6.JPG",   "digit_7.JPG", "digit_8.JPG", "digit_9.JPG",
    "digit_ddot.JPG", "digit_dot.JPG", "digit_A.JPG", "digit_M.JPG", "digit_P.JPG",
};
inline constexpr char kLoadingPicture[] = "Notification\\Loader.jpg";

// >>archive 453 (kSceneArchive): the paths, the map, meshes, animations, textures
inline constexpr char kTracks[] = "Data/Cam_Tracks.evd";
inline constexpr char kMap[] = "Data/Map.emp";
inline constexpr char kMeshFolder[] = "Meshes\\";      // the map's meshes and animations
inline constexpr char kTextureFolder[] = "Texture\\";  // the meshes' textures
inline constexpr char kBubbleFolder[] = "Texture/";
inline constexpr char kBubbleTexture[] = "Bubbles.jpg";

// >>loose files, embedded as resources
inline constexpr char kPreviewBitmap[] = "bitmaps/preview.bmp";
inline constexpr char kDialogBitmap[] = "bitmaps/dialog.bmp";
inline constexpr char kAboutBitmap[] = "bitmaps/about.bmp";
inline constexpr char kIcon[] = "icon/oceloft.ico";
inline constexpr char kMusicIntro[] = "sound/music_intro.ogg";
inline constexpr char kMusicLoop[] = "sound/music_loop.ogg";
inline constexpr char kBubblingSound[] = "sound/bubbling.wav";

}  // namespace media_names

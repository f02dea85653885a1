// The albedo of every surface in the white styles (paper model and polystyrol), as the G-buffer
// draws them: the light that reaches a surface in those styles sees it this white.
#if !defined(GI_WHITE_STYLE_GLSL)
#define GI_WHITE_STYLE_GLSL
const float WhiteStyleAlbedo = 0.9;
#endif

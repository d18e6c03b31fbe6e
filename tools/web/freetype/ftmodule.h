/* The FreeType modules the web game links: its one font is a hinted
 * TrueType font drawn anti-aliased, so TrueType, sfnt and the smooth
 * renderer are all it needs. Copied over the source's own list by
 * tools/web/build-deps; the other drivers then drop out of the wasm. */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )

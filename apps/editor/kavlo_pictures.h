// Pictures drawn by scripts/draw_editor_pictures.py.
#pragma once

// Holds pictures as XPM text: the first string gives width, height, number of colours and
// characters per pixel, followed by one string per colour and one per pixel row. "24 20 4 2"
// therefore needs 1 + 4 + 20 = 25 strings, with rows of 24 x 2 = 48 characters. A pixel code gets
// its colour only from the table of its own array. Most pictures come in threes: raised, pressed
// with swapped edge colours and the drawing moved one pixel right and down, and greyed. Columns
// and rows in the comments below count from 0.
inline const char* const kStartUp[] = {"24 20 4 2",
                                       ".. c #F0F0F0",
                                       ".# c #505058",
                                       ".a c #B4B4BC",
                                       ".b c #202060",
                                       "...............................................#",
                                       "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.#",
                                       "...a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                       "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kStartUp. The edge codes stay where they were, but their colours are exchanged:
// ".." is now dark and ".#" light, so the top and left look shaded. The face is darker and the
// drawing amber. The bar moves from columns 3 and 4 to 4 and 5, and the rows from 1 to 18 to 2 to
// 19. The last drawn row therefore falls on the bottom edge and replaces some of its pixels, which
// is why the final string contains ".b" codes.
inline const char* const kStartDown[] = {"24 20 4 2",
                                         ".. c #505058",
                                         ".# c #F0F0F0",
                                         ".a c #9C9CA8",
                                         ".b c #F0A000",
                                         "...............................................#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.#",
                                         "...a.a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.#",
                                         "...#.#.#.b.b.#.#.#.#.#.#.b.b.#.#.#.#.#.#.b.b.#.#"};

// Greyed form of kStartUp: the pixel rows are the same and only the entry for ".b" differs,
// #8C8C94 instead of #202060. The drawing is a bar at columns 3 and 4 followed by two triangles
// pointing left. In rows 5 and 6 these are still apart, at 7 to 12 and 15 to 20; in rows 7 to 12
// bar and triangles merge into one block from column 3 to 20. A change to the raised drawing has
// to be repeated here.
inline const char* const kStartDisabled[] = {"24 20 4 2",
                                             ".. c #F0F0F0",
                                             ".# c #505058",
                                             ".a c #B4B4BC",
                                             ".b c #8C8C94",
                                             "...............................................#",
                                             "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.#",
                                             "...a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                             "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// A bar at columns 3 and 4 with one triangle pointing left. The triangle's upright side ends at
// column 16 and its tip reaches column 7 in rows 9 and 10, so two face pixels always separate it
// from the bar. The drawing is built from blocks of 2 x 2 pixels, which is why the rows from 1 to
// 18 come in equal pairs. Editing a single row would break that pattern.
inline const char* const kStepBackUp[] = {"24 20 4 2",
                                          ".. c #F0F0F0",
                                          ".# c #505058",
                                          ".a c #B4B4BC",
                                          ".b c #202060",
                                          "...............................................#",
                                          "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                          "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                          "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kStepBackUp, with light and dark edges exchanged and the drawing one pixel
// further right and down. The bar stands at columns 4 and 5 and the triangle's tip at column 8, in
// rows 10 and 11. Row 1 is plain face because the drawing now begins at row 2. Its last row is row
// 19, where the bar and the triangle's corner at columns 16 and 17 interrupt the light bottom
// edge.
inline const char* const kStepBackDown[] = {"24 20 4 2",
                                            ".. c #505058",
                                            ".# c #F0F0F0",
                                            ".a c #9C9CA8",
                                            ".b c #F0A000",
                                            "...............................................#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                            "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.#",
                                            "...#.#.#.b.b.#.#.#.#.#.#.#.#.#.#.b.b.#.#.#.#.#.#"};

// Greyed form of kStepBackUp with identical pixel rows. Edges and face keep the colours of the
// raised picture, and only ".b" turns from dark blue into #8C8C94, a grey close to the #B4B4BC of
// the face. Because the shape is not moved, switching between these two pictures changes the
// colour of the drawing and nothing else.
inline const char* const kStepBackDisabled[] = {"24 20 4 2",
                                                ".. c #F0F0F0",
                                                ".# c #505058",
                                                ".a c #B4B4BC",
                                                ".b c #8C8C94",
                                                "...............................................#",
                                                "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                                "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                                "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Mirror image of kStepBackUp: a pixel in column x of the drawing there lies in column 23 - x
// here. The bar from columns 3 and 4 thus arrives at 20 and 19, and the triangle's tip moves from
// column 7 to 16. Only the drawing is mirrored; the edges stay light at the top and left and dark
// at the bottom and right, since all raised pictures share the same lighting.
inline const char* const kStepForwardUp[] = {"24 20 4 2",
                                             ".. c #F0F0F0",
                                             ".# c #505058",
                                             ".a c #B4B4BC",
                                             ".b c #202060",
                                             "...............................................#",
                                             "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kStepForwardUp. The triangle starts at column 8 instead of 7 and the bar stands
// at columns 20 and 21, leaving a single face column before the right edge. On the bottom row the
// codes run seven ".#", two ".b", ten ".#", two ".b" and two ".#" after the corner pixel: 1 + 7 +
// 2 + 10 + 2 + 2 = 24, the full width.
inline const char* const kStepForwardDown[] = {"24 20 4 2",
                                               ".. c #505058",
                                               ".# c #F0F0F0",
                                               ".a c #9C9CA8",
                                               ".b c #F0A000",
                                               "...............................................#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.#",
                                               "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                               "...#.#.#.#.#.#.#.b.b.#.#.#.#.#.#.#.#.#.#.b.b.#.#"};

// Greyed form of kStepForwardUp: the same rows, with ".b" as #8C8C94. The strings begin on the
// line after the brace here, which changes only the layout of the source. The array still holds 25
// strings, and the size string must remain the first of them because it tells a reader how many
// colour entries and rows follow.
inline const char* const kStepForwardDisabled[] = {
    "24 20 4 2",
    ".. c #F0F0F0",
    ".# c #505058",
    ".a c #B4B4BC",
    ".b c #8C8C94",
    "...............................................#",
    "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
    "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
    "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// A single triangle pointing right, with its upright side at column 5. Its width grows by two
// pixels every two rows, 2, 4, 6, 8 and 10, and shrinks again the same way, so that the tip lies
// at column 14 in rows 9 and 10. The widest pair shows the sum of a row: one edge pixel, 4 face,
// 10 drawing, 8 face and one edge pixel make 24.
inline const char* const kPlayUp[] = {"24 20 4 2",
                                      ".. c #F0F0F0",
                                      ".# c #505058",
                                      ".a c #B4B4BC",
                                      ".b c #202060",
                                      "...............................................#",
                                      "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kPlayUp. The triangle begins at column 6 and its tip reaches column 15 in rows
// 10 and 11, one pixel right and down from the raised drawing. Its lowest two-pixel step covers
// rows 18 and 19, so the bottom edge shows amber at columns 6 and 7 and is light from there to the
// right border.
inline const char* const kPlayDown[] = {"24 20 4 2",
                                        ".. c #505058",
                                        ".# c #F0F0F0",
                                        ".a c #9C9CA8",
                                        ".b c #F0A000",
                                        "...............................................#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...#.#.#.#.#.b.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Greyed form of kPlayUp. The rows match the raised picture code for code; the different look
// comes from the single colour entry for ".b". The triangle keeps its upright side at column 5 and
// its tip at column 14, so its place does not jump when this picture replaces the raised one.
inline const char* const kPlayDisabled[] = {"24 20 4 2",
                                            ".. c #F0F0F0",
                                            ".# c #505058",
                                            ".a c #B4B4BC",
                                            ".b c #8C8C94",
                                            "...............................................#",
                                            "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Mirror image of kStartUp: two triangles pointing right and a bar at columns 19 and 20. The first
// and last pairs of rows look the same in both pictures, since the columns 3 and 4, 11 and 12, 19
// and 20 lie symmetrically. The direction shows from rows 3 and 4 on, where the triangles here
// cover 3 to 6 and 11 to 14 and the bar stays two pixels wide.
inline const char* const kEndUp[] = {"24 20 4 2",
                                     ".. c #F0F0F0",
                                     ".# c #505058",
                                     ".a c #B4B4BC",
                                     ".b c #202060",
                                     "...............................................#",
                                     "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                     "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                     "...a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                     "...a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                     "...a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                     "...a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                     "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                     "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                     "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                     "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                     "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                     "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                     "...a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                     "...a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                     "...a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                     "...a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                     "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                     "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                     "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kEndUp, moved by one pixel in both directions. Rows 8 to 13 form the solid block
// from column 4 to 21 in which triangles and bar touch. The bottom string equals the one of
// kStartDown, because both drawings end in the same three two-pixel pieces; the strings above it
// are what tells the two directions apart.
inline const char* const kEndDown[] = {"24 20 4 2",
                                       ".. c #505058",
                                       ".# c #F0F0F0",
                                       ".a c #9C9CA8",
                                       ".b c #F0A000",
                                       "...............................................#",
                                       "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                       "...a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.#",
                                       "...a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.#",
                                       "...a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.#",
                                       "...a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.#",
                                       "...a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.#",
                                       "...a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.#",
                                       "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                       "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                       "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                       "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                       "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                       "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                       "...a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.#",
                                       "...a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.#",
                                       "...a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.#",
                                       "...a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.#",
                                       "...a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.#",
                                       "...#.#.#.b.b.#.#.#.#.#.#.b.b.#.#.#.#.#.#.b.b.#.#"};

// Greyed form of kEndUp, with the same rows and a grey ".b". The drawing stays symmetrical from
// top to bottom: rows 1 and 2 match 17 and 18, rows 3 and 4 match 15 and 16, and rows 5 and 6
// match 13 and 14, around the solid rows 7 to 12. An edit to one half needs its counterpart in the
// other.
inline const char* const kEndDisabled[] = {"24 20 4 2",
                                           ".. c #F0F0F0",
                                           ".# c #505058",
                                           ".a c #B4B4BC",
                                           ".b c #8C8C94",
                                           "...............................................#",
                                           "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                           "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                           "...a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                           "...a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                           "...a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                           "...a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                           "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                           "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                           "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                           "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                           "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                           "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                           "...a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                           "...a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                           "...a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                           "...a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.#",
                                           "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                           "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.#",
                                           "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Two upright bars of four pixels each, at columns 5 to 8 and 15 to 18, with a gap of six between
// them. Four face pixels remain on either side, so the drawing is centred between the edges: 1 + 4
// + 4 + 6 + 4 + 4 + 1 = 24. All rows from 1 to 18 are the same string; only the first and the last
// row, the edges, differ.
inline const char* const kPauseUp[] = {"24 20 4 2",
                                       ".. c #F0F0F0",
                                       ".# c #505058",
                                       ".a c #B4B4BC",
                                       ".b c #202060",
                                       "...............................................#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                       "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kPauseUp, with the bars at columns 6 to 9 and 16 to 19. They run from row 2
// through row 19, so both cut through the light bottom edge, four pixels each. Of the face columns
// beside them five are left over on the left and three on the right, which is the one-pixel shift
// seen from the side.
inline const char* const kPauseDown[] = {"24 20 4 2",
                                         ".. c #505058",
                                         ".# c #F0F0F0",
                                         ".a c #9C9CA8",
                                         ".b c #F0A000",
                                         "...............................................#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.#",
                                         "...#.#.#.#.#.b.b.b.b.#.#.#.#.#.#.b.b.b.b.#.#.#.#"};

// Greyed form of kPauseUp. The two bars keep their columns 5 to 8 and 15 to 18, and only their
// colour changes to #8C8C94. The rows 1 to 18 are repeats of one string here as well, so a change
// in the width of a bar has to be made eighteen times.
inline const char* const kPauseDisabled[] = {"24 20 4 2",
                                             ".. c #F0F0F0",
                                             ".# c #505058",
                                             ".a c #B4B4BC",
                                             ".b c #8C8C94",
                                             "...............................................#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                             "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// A bracket open to the right, with a small triangle inside it. The upright of the bracket covers
// columns 7 to 10 and its arms, in the first and last pair of rows, reach column 14. The triangle
// starts at column 15, just beyond the ends of the arms, and points right to column 18 in rows 9
// and 10. It is six rows high, from row 7 to 12.
inline const char* const kMarkInUp[] = {"24 20 4 2",
                                        ".. c #F0F0F0",
                                        ".# c #505058",
                                        ".a c #B4B4BC",
                                        ".b c #202060",
                                        "...............................................#",
                                        "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                        "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kMarkInUp. The upright lies at columns 8 to 11, the arms reach column 15 and the
// tip of the triangle column 19. The lower arm covers rows 18 and 19, so eight pixels of the
// bottom edge, columns 8 to 15, take the amber of the drawing. Rows 2 and 3 hold the upper arm,
// with one plain face row above it.
inline const char* const kMarkInDown[] = {"24 20 4 2",
                                          ".. c #505058",
                                          ".# c #F0F0F0",
                                          ".a c #9C9CA8",
                                          ".b c #F0A000",
                                          "...............................................#",
                                          "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                          "...#.#.#.#.#.#.#.b.b.b.b.b.b.b.b.#.#.#.#.#.#.#.#"};

// Greyed form of kMarkInUp, bracket and triangle alike in #8C8C94. Both parts use the one code
// ".b", so they cannot be given different colours without a new code, a fifth colour entry and a
// matching count in the size string.
inline const char* const kMarkInDisabled[] = {"24 20 4 2",
                                              ".. c #F0F0F0",
                                              ".# c #505058",
                                              ".a c #B4B4BC",
                                              ".b c #8C8C94",
                                              "...............................................#",
                                              "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                              "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Mirror image of kMarkInUp by the rule column x to 23 - x. The upright of the bracket goes from
// columns 7 to 10 to columns 13 to 16, its arms reach back to column 9, and the triangle points
// left with its tip at column 5. The row structure is unchanged: arms in rows 1, 2, 17 and 18,
// triangle in rows 7 to 12.
inline const char* const kMarkOutUp[] = {"24 20 4 2",
                                         ".. c #F0F0F0",
                                         ".# c #505058",
                                         ".a c #B4B4BC",
                                         ".b c #202060",
                                         "...............................................#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                         "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kMarkOutUp. The bracket's upright is at columns 14 to 17, its arms begin at
// column 10 and the triangle's tip lies at column 6 in rows 10 and 11. On the bottom row the arm
// covers columns 10 to 17, which leaves nine light edge pixels before it and six after it, besides
// the dark corner pixel at column 0.
inline const char* const kMarkOutDown[] = {"24 20 4 2",
                                           ".. c #505058",
                                           ".# c #F0F0F0",
                                           ".a c #9C9CA8",
                                           ".b c #F0A000",
                                           "...............................................#",
                                           "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                           "...#.#.#.#.#.#.#.#.#.b.b.b.b.b.b.b.b.#.#.#.#.#.#"};

// Greyed form of kMarkOutUp with the same pixel rows. The four-pixel gap between triangle and
// upright, columns 9 to 12, stays in the face colour in rows 7 to 12, and that gap keeps the two
// parts apart now that drawing and face are both grey.
inline const char* const kMarkOutDisabled[] = {"24 20 4 2",
                                               ".. c #F0F0F0",
                                               ".# c #505058",
                                               ".a c #B4B4BC",
                                               ".b c #8C8C94",
                                               "...............................................#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                               "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// The outline of a folder. Rows 3 and 4 draw the tab at columns 3 to 8, rows 5 and 6 the upper rim
// at 9 to 18, and rows 9 and 10 the front flap's rim from column 7 to 20. The sides run at columns
// 3, 4, 19 and 20 down to the base in rows 15 and 16. Rows 1, 2, 17 and 18 are empty, so this
// drawing is seven blocks high and not nine.
inline const char* const kOpenUp[] = {"24 20 4 2",
                                      ".. c #F0F0F0",
                                      ".# c #505058",
                                      ".a c #B4B4BC",
                                      ".b c #202060",
                                      "...............................................#",
                                      "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.#",
                                      "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.#",
                                      "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kOpenUp. The folder fills rows 4 to 17 and columns 4 to 21. Since the raised
// drawing ends at row 16, moving it down still leaves row 18 as plain face, and the bottom edge
// keeps its full light line. That is the difference from drawings nine blocks high, whose pressed
// forms cut into row 19.
inline const char* const kOpenDown[] = {"24 20 4 2",
                                        ".. c #505058",
                                        ".# c #F0F0F0",
                                        ".a c #9C9CA8",
                                        ".b c #F0A000",
                                        "...............................................#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.#",
                                        "...a.a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.#",
                                        "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Greyed form of kOpenUp. Tab, rims, sides and base keep their places and turn #8C8C94. The inside
// of the folder is not a colour of its own but the face code ".a", so it looks the same as the
// area around the folder in all three pictures.
inline const char* const kOpenDisabled[] = {"24 20 4 2",
                                            ".. c #F0F0F0",
                                            ".# c #505058",
                                            ".a c #B4B4BC",
                                            ".b c #8C8C94",
                                            "...............................................#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.#",
                                            "...a.a.b.b.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.#",
                                            "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// The outline of a floppy disk, a square from column 3 to 20 and row 1 to 18. The filled block at
// columns 7 to 16 in rows 3 to 6 is the upper part. Below, rows 11 to 16 form a frame open at the
// base: a line at columns 7 to 16 and then two uprights at 7, 8 and 15, 16. Rows 7 to 10 between
// them show only the sides.
inline const char* const kSaveUp[] = {"24 20 4 2",
                                      ".. c #F0F0F0",
                                      ".# c #505058",
                                      ".a c #B4B4BC",
                                      ".b c #202060",
                                      "...............................................#",
                                      "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.a.#",
                                      "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kSaveUp. The square covers columns 4 to 21 and rows 2 to 19, so its base
// replaces eighteen pixels of the bottom edge. Only columns 1 to 3 and 22 to 23 of that row still
// show the light edge colour, with the dark pixel of the left edge at column 0.
inline const char* const kSaveDown[] = {"24 20 4 2",
                                        ".. c #505058",
                                        ".# c #F0F0F0",
                                        ".a c #9C9CA8",
                                        ".b c #F0A000",
                                        "...............................................#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.#",
                                        "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...#.#.#.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.#.#"};

// Greyed form of kSaveUp. The pixel rows are shared code for code, with rows 3 to 6 and 13 to 16
// being runs of four equal strings. The left and right border of the disk are two pixels wide in
// all rows, so an edit that shifts one string by a code shows up as a notch.
inline const char* const kSaveDisabled[] = {"24 20 4 2",
                                            ".. c #F0F0F0",
                                            ".# c #505058",
                                            ".a c #B4B4BC",
                                            ".b c #8C8C94",
                                            "...............................................#",
                                            "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.b.b.a.a.b.b.a.a.#",
                                            "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// A small letter i, the drawing with the fewest pixels among the buttons so far. The dot is the 2
// x 2 block at columns 11 and 12 in rows 1 and 2, and after two empty rows the stem starts with a
// serif from column 9. The stem then runs at columns 11 and 12 to row 14 and stands on a foot from
// column 9 to 14 in rows 15 and 16.
inline const char* const kPropertiesUp[] = {"24 20 4 2",
                                            ".. c #F0F0F0",
                                            ".# c #505058",
                                            ".a c #B4B4BC",
                                            ".b c #202060",
                                            "...............................................#",
                                            "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kPropertiesUp. The dot lies at columns 12 and 13 in rows 2 and 3, the stem goes
// down to row 15, and the foot covers columns 10 to 15 in rows 16 and 17. As the drawing ends two
// rows above the edge, the bottom string is an unbroken light line, the same one that kOpenDown
// has.
inline const char* const kPropertiesDown[] = {"24 20 4 2",
                                              ".. c #505058",
                                              ".# c #F0F0F0",
                                              ".a c #9C9CA8",
                                              ".b c #F0A000",
                                              "...............................................#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                              "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                              "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Greyed form of kPropertiesUp. Dot, stem and foot take #8C8C94 while their pixels stay put. Rows
// 3 and 4 and rows 17 and 18 hold no ".b" at all; they have to remain in the array even so,
// because the height of 20 in the size string counts them.
inline const char* const kPropertiesDisabled[] = {
    "24 20 4 2",
    ".. c #F0F0F0",
    ".# c #505058",
    ".a c #B4B4BC",
    ".b c #8C8C94",
    "...............................................#",
    "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
    "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// A film frame. Solid lines run across columns 3 to 20 in rows 1, 2, 5, 6, 13, 14, 17 and 18, and
// between the outer pairs lie the perforations: four holes of 2 x 2 pixels at columns 5, 9, 13 and
// 17. The picture area in the middle is the empty field of columns 5 to 18 in rows 7 to 12, 14 x 6
// pixels in the face colour.
inline const char* const kCreateUp[] = {"24 20 4 2",
                                        ".. c #F0F0F0",
                                        ".# c #505058",
                                        ".a c #B4B4BC",
                                        ".b c #202060",
                                        "...............................................#",
                                        "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                        "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                        "...a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.#",
                                        "...a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.#",
                                        "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                        "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                        "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                        "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                        "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                        "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                        "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                        "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                        "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                        "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                        "...a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.#",
                                        "...a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.#",
                                        "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                        "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                        "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kCreateUp. The holes start at columns 6, 10, 14 and 18, in rows 4 and 5 and
// again in rows 16 and 17. The lowest line of the film covers rows 18 and 19 and takes columns 4
// to 21 of the bottom edge, so the final string equals the one of kSaveDown, another drawing with
// a solid base.
inline const char* const kCreateDown[] = {"24 20 4 2",
                                          ".. c #505058",
                                          ".# c #F0F0F0",
                                          ".a c #9C9CA8",
                                          ".b c #F0A000",
                                          "...............................................#",
                                          "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                          "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                          "...a.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.#",
                                          "...a.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.#",
                                          "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                          "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                          "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                          "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                          "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                          "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                          "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                          "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                          "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                          "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                          "...a.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.#",
                                          "...a.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.#",
                                          "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                          "...#.#.#.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.#.#"};

// Greyed form of kCreateUp. The holes and the picture area are gaps that show the face, so they
// need no colour of their own and keep #B4B4BC here as well. Lines and sides change to #8C8C94
// through the one table entry.
inline const char* const kCreateDisabled[] = {"24 20 4 2",
                                              ".. c #F0F0F0",
                                              ".# c #505058",
                                              ".a c #B4B4BC",
                                              ".b c #8C8C94",
                                              "...............................................#",
                                              "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                              "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                              "...a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.#",
                                              "...a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.#",
                                              "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                              "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                              "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                              "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                              "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                              "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                              "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                              "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                              "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                              "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                              "...a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.#",
                                              "...a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.b.b.a.a.#",
                                              "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                              "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                              "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// A diagonal cross made of 2 x 2 blocks. The two arms start at columns 3 and 19 and move inwards
// by two pixels every two rows: 3 and 19, 5 and 17, 7 and 15, 9 and 13, until they meet at columns
// 11 and 12 in rows 9 and 10. The lower half repeats these steps in reverse, which makes the
// drawing symmetrical both ways.
inline const char* const kCloseUp[] = {"24 20 4 2",
                                       ".. c #F0F0F0",
                                       ".# c #505058",
                                       ".a c #B4B4BC",
                                       ".b c #202060",
                                       "...............................................#",
                                       "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                       "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                       "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                       "...a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                       "...a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                       "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                       "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                       "...a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                       "...a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                       "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                       "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                       "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                       "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                       "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kCloseUp. The arms meet at columns 12 and 13 in rows 10 and 11, and the ends of
// the lower arms come to lie on the bottom edge at columns 4, 5, 20 and 21. Between them fourteen
// light edge pixels remain visible, columns 6 to 19.
inline const char* const kCloseDown[] = {"24 20 4 2",
                                         ".. c #505058",
                                         ".# c #F0F0F0",
                                         ".a c #9C9CA8",
                                         ".b c #F0A000",
                                         "...............................................#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                         "...a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.#",
                                         "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.#",
                                         "...a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.#",
                                         "...a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                         "...#.#.#.b.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.b.b.#.#"};

// Greyed form of kCloseUp with the same steps of the arms. Only two blocks are drawn in a pair of
// rows, or one where the arms cross, so the greyed cross shows mostly face colour. The strings
// match the raised picture and differ from it only in the colour given to ".b".
inline const char* const kCloseDisabled[] = {"24 20 4 2",
                                             ".. c #F0F0F0",
                                             ".# c #505058",
                                             ".a c #B4B4BC",
                                             ".b c #8C8C94",
                                             "...............................................#",
                                             "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                             "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.#",
                                             "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// A clipboard with three lines of text. The clip is drawn at columns 7 to 16 in rows 1 and 2, and
// the board's shoulders join it in rows 3 and 4 at columns 3 to 8 and 15 to 20. Inside, the lines
// cover columns 7 to 16 in rows 7 and 8, 11 and 12, 15 and 16, with two empty rows between them.
// The base in rows 17 and 18 closes the outline.
inline const char* const kPasteUp[] = {"24 20 4 2",
                                       ".. c #F0F0F0",
                                       ".# c #505058",
                                       ".a c #B4B4BC",
                                       ".b c #202060",
                                       "...............................................#",
                                       "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                       "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                       "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                       "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                       "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                       "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                       "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kPasteUp. The clip starts at column 8 in row 2 and the text lines move to rows 8
// and 9, 12 and 13, 16 and 17. The last text line is followed directly by the base in rows 18 and
// 19, which covers the bottom edge from column 4 to 21.
inline const char* const kPasteDown[] = {"24 20 4 2",
                                         ".. c #505058",
                                         ".# c #F0F0F0",
                                         ".a c #9C9CA8",
                                         ".b c #F0A000",
                                         "...............................................#",
                                         "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.#",
                                         "...a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                         "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.#",
                                         "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                         "...#.#.#.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.#.#"};

// Greyed form of kPasteUp. Board, clip and text lines share the code ".b" and therefore fade
// together. The rows without a text line, 5 and 6, 9 and 10, 13 and 14, are equal strings that
// show only the sides of the board.
inline const char* const kPasteDisabled[] = {"24 20 4 2",
                                             ".. c #F0F0F0",
                                             ".# c #505058",
                                             ".a c #B4B4BC",
                                             ".b c #8C8C94",
                                             "...............................................#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.#",
                                             "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                             "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.a.a.b.b.a.a.#",
                                             "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                             "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// An arrow bent back to the left. Its head is a triangle with the tip at column 3 in rows 5 and 6
// and the widest part at columns 7 and 8, from row 1 to 10. From the tip a line runs right to
// column 20, goes down at columns 19 and 20, and turns back left in rows 15 and 16 as far as
// column 9. Rows 17 and 18 are empty.
inline const char* const kUndoUp[] = {"24 20 4 2",
                                      ".. c #F0F0F0",
                                      ".# c #505058",
                                      ".a c #B4B4BC",
                                      ".b c #202060",
                                      "...............................................#",
                                      "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                      "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kUndoUp. The tip of the arrow lies at column 4 in rows 6 and 7, the line goes
// down at columns 20 and 21, and its tail ends at column 10 in rows 16 and 17. Row 18 stays plain
// and the bottom edge whole, as with the other drawings that leave their last block row empty.
inline const char* const kUndoDown[] = {"24 20 4 2",
                                        ".. c #505058",
                                        ".# c #F0F0F0",
                                        ".a c #9C9CA8",
                                        ".b c #F0A000",
                                        "...............................................#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Greyed form of kUndoUp. The tail in rows 15 and 16 is twelve pixels long, columns 9 to 20,
// shorter than the line of eighteen in rows 5 and 6; the lengths are the same as in the raised
// picture, as all the rows are. The colour entry for ".b" is the only change.
inline const char* const kUndoDisabled[] = {"24 20 4 2",
                                            ".. c #F0F0F0",
                                            ".# c #505058",
                                            ".a c #B4B4BC",
                                            ".b c #8C8C94",
                                            "...............................................#",
                                            "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Two overlapping sheets. The rear one spans columns 3 to 12 and rows 1 to 10, the front one
// columns 7 to 20 and rows 5 to 18. The rear outline stops where the front sheet begins, at column
// 7 in rows 5 to 8, and this missing piece is what makes one sheet appear to lie on top. In rows 9
// and 10 its lower line runs into the front sheet's left side.
inline const char* const kCopyUp[] = {"24 20 4 2",
                                      ".. c #F0F0F0",
                                      ".# c #505058",
                                      ".a c #B4B4BC",
                                      ".b c #202060",
                                      "...............................................#",
                                      "...a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                      "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                      "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                      "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kCopyUp. The rear sheet starts at column 4 and row 2, the front one at column 8
// and row 6. The front sheet's lower line covers rows 18 and 19, so the bottom edge is amber from
// column 8 to 21, while the rear sheet ends at row 11 and leaves the edge below it light.
inline const char* const kCopyDown[] = {"24 20 4 2",
                                        ".. c #505058",
                                        ".# c #F0F0F0",
                                        ".a c #9C9CA8",
                                        ".b c #F0A000",
                                        "...............................................#",
                                        "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.#",
                                        "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.#",
                                        "...a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                        "...#.#.#.#.#.#.#.b.b.b.b.b.b.b.b.b.b.b.b.b.b.#.#"};

// Greyed form of kCopyUp. Both sheets have the same grey outline and the face colour inside, so
// the overlap is still told only by the gap in the rear outline. The rows 11 to 16 show nothing
// but the sides of the front sheet, at columns 7, 8, 19 and 20.
inline const char* const kCopyDisabled[] = {"24 20 4 2",
                                            ".. c #F0F0F0",
                                            ".# c #505058",
                                            ".a c #B4B4BC",
                                            ".b c #8C8C94",
                                            "...............................................#",
                                            "...a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.a.a.b.b.a.a.#",
                                            "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                            "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// A capital T drawn with heavy strokes. The crossbar fills columns 3 to 20 in rows 1 to 4, and the
// stem covers columns 9 to 14 in rows 5 to 18. With eight face pixels on either side of the stem
// the letter is centred: 1 + 8 + 6 + 8 + 1 = 24. Only two different strings occur between the edge
// rows, one repeated 4 times and the other 14 times.
inline const char* const kEffectsUp[] = {"24 20 4 2",
                                         ".. c #F0F0F0",
                                         ".# c #505058",
                                         ".a c #B4B4BC",
                                         ".b c #202060",
                                         "...............................................#",
                                         "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                         "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                         "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                         "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                         "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kEffectsUp. The crossbar lies in rows 2 to 5 from column 4 to 21, and the stem
// at columns 10 to 15 runs down through row 19. It replaces six pixels of the light bottom edge,
// with nine edge pixels to its left after the corner and eight to its right.
inline const char* const kEffectsDown[] = {"24 20 4 2",
                                           ".. c #505058",
                                           ".# c #F0F0F0",
                                           ".a c #9C9CA8",
                                           ".b c #F0A000",
                                           "...............................................#",
                                           "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                           "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                           "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                           "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                           "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.#",
                                           "...#.#.#.#.#.#.#.#.#.b.b.b.b.b.b.#.#.#.#.#.#.#.#"};

// Greyed form of kEffectsUp with the same two strings for crossbar and stem. Since the letter has
// large filled areas, the small distance between #8C8C94 and the face colour #B4B4BC is still
// enough to read it, and no outline is added.
inline const char* const kEffectsDisabled[] = {"24 20 4 2",
                                               ".. c #F0F0F0",
                                               ".# c #505058",
                                               ".a c #B4B4BC",
                                               ".b c #8C8C94",
                                               "...............................................#",
                                               "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                               "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                               "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                               "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.b.b.b.b.b.b.a.a.a.a.a.a.a.a.#",
                                               "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Two triangles pointing left, without the bar that kStartUp has. They are seven blocks high
// instead of nine, from row 1 to 14, and rows 15 to 18 are empty face. The tips lie in rows 7 and
// 8. There the left triangle begins at column 3 and the right one touches it, so that pair of rows
// is solid from column 3 to 20.
inline const char* const kJumpBackUp[] = {"24 20 4 2",
                                          ".. c #F0F0F0",
                                          ".# c #505058",
                                          ".a c #B4B4BC",
                                          ".b c #202060",
                                          "...............................................#",
                                          "...a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                          "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                          "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                          "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                          "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                          "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                          "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                          "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                          "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                          "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                          "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                          "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kJumpBackUp. The triangles cover rows 2 to 15, with the solid pair at rows 8 and
// 9 from column 4 to 21. Three face rows, 16 to 18, remain below them, so the bottom edge is not
// interrupted. The drawing sits above the middle of the button here just as in the raised picture.
inline const char* const kJumpBackDown[] = {"24 20 4 2",
                                            ".. c #505058",
                                            ".# c #F0F0F0",
                                            ".a c #9C9CA8",
                                            ".b c #F0A000",
                                            "...............................................#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.#",
                                            "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.#",
                                            "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.#",
                                            "...a.a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.#",
                                            "...a.a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.#",
                                            "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                            "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                            "...a.a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.#",
                                            "...a.a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.#",
                                            "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.#",
                                            "...a.a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                            "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Greyed form of kJumpBackUp. The four empty rows at the end of the face belong to the drawing's
// position and keep the triangles at the same height as in the raised picture; removing them would
// also make the number of rows disagree with the height of 20 in the size string.
inline const char* const kJumpBackDisabled[] = {"24 20 4 2",
                                                ".. c #F0F0F0",
                                                ".# c #505058",
                                                ".a c #B4B4BC",
                                                ".b c #8C8C94",
                                                "...............................................#",
                                                "...a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                                "...a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                                "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                                "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                                "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                                "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                                "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                                "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                                "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                                "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                                "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                                "...a.a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.#",
                                                "...a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                                "...a.a.a.a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.#",
                                                "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                                "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                                "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                                "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                                "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Mirror image of kJumpBackUp, column x becoming 23 - x. The upright sides of the triangles stand
// at columns 5 and 13, and the tips point right in rows 7 and 8. That middle pair is solid from
// column 3 to 20 in both pictures, so these two strings are the same for both directions, and only
// the rows around them show where the arrows point.
inline const char* const kJumpForwardUp[] = {"24 20 4 2",
                                             ".. c #F0F0F0",
                                             ".# c #505058",
                                             ".a c #B4B4BC",
                                             ".b c #202060",
                                             "...............................................#",
                                             "...a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                             "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                             "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
                                             "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                             "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
                                             "...a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                             "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                             "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Pressed form of kJumpForwardUp. The upright sides move to columns 6 and 14 and the solid pair to
// rows 8 and 9. In rows 6, 7, 10 and 11 the triangles are six pixels wide, 6 to 11 and 14 to 19,
// with a gap of two between them. The lower edge remains an unbroken light line.
inline const char* const kJumpForwardDown[] = {"24 20 4 2",
                                               ".. c #505058",
                                               ".# c #F0F0F0",
                                               ".a c #9C9CA8",
                                               ".b c #F0A000",
                                               "...............................................#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                               "...a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                               "...a.a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.#",
                                               "...a.a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.#",
                                               "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                               "...a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.#",
                                               "...a.a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.#",
                                               "...a.a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.#",
                                               "...a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                               "...a.a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.#",
                                               "...a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                               "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
                                               "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// Greyed form of kJumpForwardUp, with equal rows and the grey ".b". It is the last of the button
// pictures of 24 x 20 pixels; the arrays after it have other sizes and their own colour tables, in
// which the same codes stand for different colours.
inline const char* const kJumpForwardDisabled[] = {
    "24 20 4 2",
    ".. c #F0F0F0",
    ".# c #505058",
    ".a c #B4B4BC",
    ".b c #8C8C94",
    "...............................................#",
    "...a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
    "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
    "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
    "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
    "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
    "...a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.#",
    "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
    "...a.a.a.a.b.b.b.b.b.b.a.a.b.b.b.b.b.b.a.a.a.a.#",
    "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
    "...a.a.a.a.b.b.b.b.a.a.a.a.b.b.b.b.a.a.a.a.a.a.#",
    "...a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.b.b.a.a.a.a.a.a.b.b.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
    "...a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.#",
    "...#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"};

// A raised upright handle of 11 x 21 pixels, so rows are 22 characters long. The codes differ from
// the buttons: ".#" is the face here and ".a" the dark edge at the right and bottom. A one-pixel
// line of ".b" marks the middle at column 5, with four face columns on each side: 1 + 4 + 1 + 4 +
// 1 = 11. The line runs from row 3 to 17, leaving two plain rows above and below it. The odd width
// is what gives the handle an exact middle column.
inline const char* const kSliderThumb[] = {"11 21 4 2",
                                           ".. c #F0F0F0",
                                           ".# c #D8D8E0",
                                           ".a c #505058",
                                           ".b c #303070",
                                           "......................",
                                           "...#.#.#.#.#.#.#.#.#.a",
                                           "...#.#.#.#.#.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.b.#.#.#.#.a",
                                           "...#.#.#.#.#.#.#.#.#.a",
                                           "...#.#.#.#.#.#.#.#.#.a",
                                           ".a.a.a.a.a.a.a.a.a.a.a"};

// Horizontal bands that brighten from top to bottom. The five colours rise by 0x10 in each channel
// from one to the next, #202030 to #606070, and fill 4, 8, 8, 8 and 4 rows, together 32. A row has
// 64 x 2 = 128 characters and is written as two adjacent literals, which the compiler joins. Only
// the second ends with a comma: a comma after the first would split the row into two strings and
// shift all that follow. The break may even fall between the two characters of one pixel.
inline const char* const kSliderBackground[] = {
    "64 32 5 2",
    ".. c #202030",
    ".# c #303040",
    ".a c #404050",
    ".b c #505060",
    ".c c #606070",
    ".............................................................................................."
    "..................................",
    ".............................................................................................."
    "..................................",
    ".............................................................................................."
    "..................................",
    ".............................................................................................."
    "..................................",
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#",
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#",
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#",
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#",
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#",
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#",
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#",
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#",
    ".a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
    "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a",
    ".a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
    "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a",
    ".a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
    "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a",
    ".a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
    "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a",
    ".a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
    "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a",
    ".a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
    "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a",
    ".a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
    "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a",
    ".a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
    "a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a",
    ".b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b",
    ".b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b",
    ".b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b",
    ".b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b",
    ".b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b",
    ".b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b",
    ".b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b",
    ".b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b",
    ".c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c",
    ".c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c",
    ".c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c",
    ".c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c"};

// A black field in a dark grey border. The border is three pixels wide on all sides, which leaves
// 80 - 6 = 74 by 60 - 6 = 54 black pixels, columns 3 to 76 and rows 3 to 56. A row needs 160
// characters and is joined from two literals. The following pictures of this size use the same
// border colour and width, so their inner fields cover the same area.
inline const char* const kPictureFrame[] = {
    "80 60 2 2",
    ".. c #46464E",
    ".# c #000000",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    ".................................................................."};

// The same 80 x 60 border as kPictureFrame around a field of three dark horizontal bands, ".#" at
// the top, then ".b", then ".c". On it stands a thin box outline in ".a", from column 25 to 54.
// These columns lie symmetrically, with 25 pixels to the left and 25 to the right. The box is only
// an outline: the change from ".#" to ".b" runs through its inside as well, so a row string there
// has the band's colour on both sides of the two ".a" pixels.
inline const char* const kNothingToShow[] = {
    "80 60 5 2",
    ".. c #46464E",
    ".# c #101020",
    ".a c #8080A0",
    ".b c #202020",
    ".c c #202030",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
    "a.a.a.a.a.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a."
    "a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b......",
    ".......c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c......",
    ".......c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c......",
    ".......c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c......",
    ".......c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c......",
    ".......c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c......",
    ".......c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c......",
    ".......c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c......",
    ".......c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c......",
    ".......c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
    "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c......",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    ".................................................................."};

// The same border around diagonal stripes of two similar greys. A pixel of the field is ".a" when
// (column + row) modulo 8 is 0 to 3, and ".#" when it is 4 to 7. In row 3, columns 5 to 8 give the
// sums 8 to 11 and are ".a", while columns 9 to 12 give 12 to 15 and are ".#". In row 4 the stripe
// lies one column further left, at 4 to 7. The strings therefore repeat after eight rows, and a
// row inserted or removed would show as a kink.
inline const char* const kNoPicture[] = {
    "80 60 3 2",
    ".. c #46464E",
    ".# c #3C3C44",
    ".a c #50505A",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".......#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a."
    "a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#......",
    ".......#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a."
    "a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a......",
    ".......a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a."
    "a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a......",
    ".......a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#"
    ".#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a......",
    ".......a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#"
    ".#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a......",
    ".......a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#"
    ".#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#......",
    ".......#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#"
    ".a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#......",
    ".......#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#."
    "a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#......",
    ".......#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a."
    "a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#......",
    ".......#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a."
    "a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a......",
    ".......a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a."
    "a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a......",
    ".......a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#"
    ".#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a......",
    ".......a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#"
    ".#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a......",
    ".......a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#"
    ".#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#......",
    ".......#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#"
    ".a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#......",
    ".......#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#."
    "a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#......",
    ".......#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a."
    "a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#......",
    ".......#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a."
    "a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a......",
    ".......a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a."
    "a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a......",
    ".......a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#"
    ".#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a......",
    ".......a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#"
    ".#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a......",
    ".......a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#"
    ".#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#......",
    ".......#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#"
    ".a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#......",
    ".......#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#."
    "a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#......",
    ".......#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a."
    "a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#......",
    ".......#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a."
    "a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a......",
    ".......a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a."
    "a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a......",
    ".......a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#"
    ".#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a......",
    ".......a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#"
    ".#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a......",
    ".......a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#"
    ".#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#......",
    ".......#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#"
    ".a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#......",
    ".......#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#."
    "a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#......",
    ".......#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a."
    "a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#......",
    ".......#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a."
    "a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a......",
    ".......a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a."
    "a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a......",
    ".......a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#"
    ".#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a......",
    ".......a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#"
    ".#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a......",
    ".......a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#"
    ".#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#......",
    ".......#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#"
    ".a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#......",
    ".......#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#."
    "a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#......",
    ".......#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a."
    "a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#......",
    ".......#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a."
    "a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a......",
    ".......a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a."
    "a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a......",
    ".......a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#"
    ".#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a......",
    ".......a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#"
    ".#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a......",
    ".......a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#"
    ".#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#......",
    ".......#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#"
    ".a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#......",
    ".......#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#."
    "a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#......",
    ".......#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a."
    "a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#......",
    ".......#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a."
    "a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a......",
    ".......a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a."
    "a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a......",
    ".......a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#"
    ".#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a......",
    ".......a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#"
    ".#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a......",
    ".......a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#"
    ".#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#.#.#.#.a.a.a.a.#......",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    ".................................................................."};

// The border of kPictureFrame around a plain dark field with a bright upright bar and a box
// outline. The bar, ".a", is four pixels wide at columns 10 to 13 and runs through the whole
// height of the field, rows 3 to 56. To its right stands the outline in ".b" at columns 25 to 54,
// the same columns as the box in kNothingToShow. Note that the codes changed places between the
// two pictures: the outline colour #8080A0 is ".a" there and ".b" here.
inline const char* const kBeforeFirst[] = {
    "80 60 4 2",
    ".. c #46464E",
    ".# c #202028",
    ".a c #D0D0D8",
    ".b c #8080A0",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b.b."
    "b.b.b.b.b.b.b.b.b.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".......#.#.#.#.#.#.#.a.a.a.a.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#"
    ".#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#......",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    "..................................................................",
    ".............................................................................................."
    ".................................................................."};

// A strip of 160 x 12 pixels that passes from blue at the left to red at the right. Over the 16
// colours red rises from 0x30 to 0xD0 and blue falls from 0xA0 to 0x50 while green stays at 0x30.
// All 12 rows are equal, so the colour depends on the column alone: one pixel of "..", three of
// ".#", and so on to twelve of ".n" at the right end. A row has 320 characters joined from four
// literals, and only the fourth is followed by a comma or the closing brace.
inline const char* const kLogoBanner[] = {
    "160 12 16 2",
    ".. c #3030A0",
    ".# c #303090",
    ".a c #403090",
    ".b c #503090",
    ".c c #503080",
    ".d c #603080",
    ".e c #703080",
    ".f c #703070",
    ".g c #803070",
    ".h c #903070",
    ".i c #903060",
    ".j c #A03060",
    ".k c #B03060",
    ".l c #B03050",
    ".m c #C03050",
    ".n c #D03050",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n",
    "...#.#.#.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.b.b.b.b.b.b.b.b.b.b.b.b.b.c.c.c.d.d.d.d.d.d.d.d.d.d."
    "d.d.d.d.d.d.e.e.e.e.e.e.e.e.e.e.e.e.e.f.f.f.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.g.h.h.h.h.h.h.h.h.h."
    "h.h.h.h.i.i.i.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.j.k.k.k.k.k.k.k.k.k.k.k.k.k.l.l.l.m.m.m.m.m.m.m.m."
    "m.m.m.m.m.m.m.m.n.n.n.n.n.n.n.n.n.n.n.n"};

// Data folders and start-up loading: pictures, the raster font, the high scores.
#pragma once

#include <cstdint>
#include <string>

void BuildDataPaths();      // finds Graph/, Sound/ and the score file's folder
void LoadRasterFontFile();  // reads "Antique.fnt" into FontGlyphs
void LoadScoreTable();      // the recording's table if it carries one, else the score file's
void LoadResources();       // the pictures and the font, before the first frame
void FreeResources();       // blacks out the pictures at shut-down

// The folder rules behind BuildDataPaths, with every input passed in.
// dataDir from --data ("" when not given); installDir the install prefix's data folder; userFolder
// where an installed game keeps its scores ("" when unknown); scoresBeside whether a game that
// finds its data beside the program keeps its scores there too (else in userFolder).
void BuildDataPathsFrom(const std::string& exeFolder, const std::string& dataDir,
                        const std::string& installDir, const std::string& userFolder,
                        bool scoresBeside);

#pragma once
// A temporary asset folder for tests that need their own levels: it links the shipped pictures,
// models, sounds, fonts and UI art, and holds the levels the test writes.

#include <string>

struct TempAssets {
  TempAssets();  // with Levels/total = 0 until levels are written
  ~TempAssets();
  // Writes Levels/<n>.json with the given record, and Levels/total.
  void WriteLevel(int n, const std::string& objectType, int comboCount, int imageCount);
  void WriteTotal(int total);
  void WriteFile(const std::string& relative, const std::string& content);
  std::string path;
};

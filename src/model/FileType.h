#pragma once
// Kinds of files the tool moves to and from the controller.

#include <cstdint>

enum TFileType : std::uint8_t { ftNone, ftBSL, ftParameter, ftPLC, ftParameterTxt };

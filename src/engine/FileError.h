#pragma once

#include <QString>

// A failure of the show and patch file layer, numbered in the classic file-error scheme that
// the console's load messages show ("Error: 53File not found").
struct FileError {
    int number = 0;
    QString description;

    static FileError fileNotFound() { return {53, QStringLiteral("File not found")}; }
    static FileError pastEndOfFile() { return {62, QStringLiteral("Input past end of file")}; }
    static FileError typeMismatch() { return {13, QStringLiteral("Type mismatch")}; }
    static FileError overflow() { return {6, QStringLiteral("Overflow")}; }
    static FileError accessError() { return {75, QStringLiteral("Path/File access error")}; }
    // A file far larger than any show or patch: refused before it is read.
    static FileError outOfMemory() { return {7, QStringLiteral("Out of memory")}; }
};

#pragma once

#include <QString>

// The interface's one typeface. Every text takes the application's default font unless it
// names another, so the default is what makes a plain Text, a tab title or a row of the
// assistant's transcript come out in the same family as the controls.
class ApplicationFont
{
public:
    ApplicationFont() = delete;

    static QString family();

    // Adds every face of the family found among the resources (one file per weight) to the
    // font database and makes the family the application's default, keeping the default
    // size. Without the faces (a program built without the interface's resources) the
    // default stays as it was. Returns whether the family is the default now.
    static bool install();
};

#pragma once
// Marker base of the framework's named objects; it carries nothing.
class CNamedObject
{
};

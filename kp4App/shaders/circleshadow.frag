#version 440
// The Gaussian-blurred shadow of a disc centred in the item: the disc's `radius` and the
// blur's `deviation` are fractions of the item's width (a square item).

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    float radius;
    float deviation;
};

// erf after Abramowitz and Stegun 7.1.26 (error below 1.5e-7).
float erfApprox(float x)
{
    float s = sign(x);
    float a = abs(x);
    float t = 1.0 / (1.0 + 0.3275911 * a);
    float poly = t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
    return s * (1.0 - poly * exp(-a * a));
}

void main()
{
    // Across the disc's edge the blur of a disc much larger than the deviation is that of a
    // straight edge: the share of the Gaussian inside it.
    float outside = length(qt_TexCoord0 - vec2(0.5)) - radius;
    float coverage = 0.5 * (1.0 - erfApprox(outside / (deviation * 1.41421356)));
    fragColor = color * coverage * qt_Opacity;
}

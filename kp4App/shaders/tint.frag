#version 440
// The source's own coverage painted in one colour; the colour's alpha mixes it with the
// source's own colours, so a transparent colour leaves the source as it is drawn.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 pixel = texture(source, qt_TexCoord0);
    // Both come premultiplied: mix the straight colours, then premultiply by the coverage.
    vec3 own = pixel.rgb / max(pixel.a, 1.0 / 256.0);
    vec3 paint = color.rgb / max(color.a, 1.0 / 256.0);
    fragColor = vec4(mix(own, paint, color.a) * pixel.a, pixel.a) * qt_Opacity;
}

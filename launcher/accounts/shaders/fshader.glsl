#ifdef GL_ES
precision mediump int;
precision mediump float;
#endif

uniform sampler2D texture;

varying vec2 v_texcoord;

void main()
{
    vec4 colour = texture2D(texture, v_texcoord);
    // Transparent texels of the outer layers show what lies beneath.
    if (colour.a < 0.1)
        discard;
    gl_FragColor = colour;
}

// A flat colour: draws the edge strip along the lower edge of the picture band.

float4x4 matProjection = {1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1};
// The strip's own colour; black, so the band ends in a clean dark line above the lower bar.
float4 color = {0, 0, 0, 1};

vertex {
    void vs() {
        gl_Position = matProjection * vec4(inPosition.xyz, 1.0);
    }
}

fragment {
    void fill() {
        outColor = color;
    }
}

technique Flat {
    pass 0 { vertex = vs; fragment = fill; }
}
